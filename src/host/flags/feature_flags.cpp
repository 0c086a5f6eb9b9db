/*
 * Fetches the feature flags from the service, keeps them in the store and turns them into on or
 * off for a fixed catalogue of features. flags_get reads the cache first, because it needs the old
 * rows both as the answer when the fetch fails and to carry kills into the fresh reply.
 * flags_cached does without the network, and its answer is marked stale.
 */
#include "host/flags/feature_flags.h"

#include "base/charset.h"
#include "base/log.h"
#include "base/text.h"
#include "base/uuid.h"
#include "net/http_client.h"
#include "protocol/manifest.h"

namespace zuvo::host {
namespace {

using protocol::FlagSnapshot;

constexpr std::size_t reply_limit = 1 << 20;

// With the value that each takes while the service has said nothing of it.
constexpr std::pair<const char*, bool> catalogue[] = {
    {"prompt_caching", true}, {"agent_terminal", true}, {"context_meter", true},
    {"brisel_engine", false}, {"checkpoints", true},
};

protocol::FlagsResult resolve(const FlagSnapshot& snapshot, bool stale) {
  auto map = protocol::flag_snapshot_to_map(snapshot);
  protocol::FlagsResult result{.version = map.version, .stale = stale};
  // Goes by the catalogue, so flags it does not name are left out. If the snapshot lacks them,
  // checkpoints is on and brisel_engine off.
  for (auto [name, when_absent] : catalogue) {
    auto flag = map.flags.find(name);
    result.flags[name] = flag != map.flags.end() ? flag->second.is_on() : when_absent;
  }
  return result;
}

FlagSnapshot flag_cache_load(store::Store& store) {
  FlagSnapshot snapshot;
  auto rows = store.query("SELECT key, enabled, killed, version, fetched_at FROM flag_cache ORDER BY key");
  // A failed query gives an empty snapshot, and so the catalogue's own values.
  if (!rows) return snapshot;
  for (const auto& row : *rows) {
    protocol::FlagState flag;
    std::string version;
    std::int64_t fetched_at = 0;
    // A row with a value of the wrong kind is skipped before it can set the version or time. The
    // other rows carry the same two values, as they are written together.
    if (!row.read_into(flag.key, flag.enabled, flag.killed, version, fetched_at)) continue;
    snapshot.flags.push_back(std::move(flag));
    snapshot.version = std::move(version);
    snapshot.fetched_at = fetched_at;
  }
  return snapshot;
}

store::StoreResult<> flag_cache_replace(store::Store& store, const FlagSnapshot& snapshot) {
  std::vector<store::Statement> batch{{"DELETE FROM flag_cache"}};
  for (const auto& flag : snapshot.flags)
    batch.push_back(
        {"INSERT INTO flag_cache (key, enabled, killed, version, fetched_at) VALUES (?1, ?2, ?3, ?4, ?5)",
         {flag.key, flag.enabled, flag.killed, snapshot.version, snapshot.fetched_at}});
  return store.execute_batch(std::move(batch));
}

std::optional<std::string> install_id_get_or_create(store::Store& store) {
  // Only the first call stores its new id. Later ones leave row 1 as it is, and the query below
  // reads the id that stayed.
  if (!store.execute("INSERT OR IGNORE INTO install_identity (id, install_id) VALUES (1, ?1)", {uuid_v4()}))
    return std::nullopt;
  auto rows = store.query("SELECT install_id FROM install_identity WHERE id = 1");
  if (!rows) return std::nullopt;
  return store::read_first_row(*rows, [](const store::Row& row) { return row.text(0); });
}

Result<FlagSnapshot> fetch_flags(std::string_view api_url, const std::optional<std::string>& install_id,
                                 const Cancel& cancel) {
  auto url = TRY(net::Url::parse(fmt::format("{}/agent/v1/flags", text::trim_end(api_url, "/"))));
  url.append_query_pair("appVersion", std::string(protocol::manifest::version));
  // Without an install id the flags are still asked for, only without naming the device.
  if (install_id) url.append_query_pair("deviceId", *install_id);
  auto response = TRY(net::HttpClient({.timeouts = {.total = 4s}}).send({.url = url.text()}, cancel));
  if (!response.ok()) return fail("status {}", response.status());
  // A reply may have at most 1,048,576 bytes.
  auto body = TRY(response.read_all(reply_limit, cancel));
  auto named = charset::of_media_type(response.headers().get("content-type").value_or(""));
  return protocol::flag_snapshot_from_reply(charset::decode(body, named.value_or("utf-8")), unix_seconds());
}

}  // namespace

protocol::FlagsResult flags_cached(store::Store& store) {
  return resolve(flag_cache_load(store), true);
}

protocol::FlagsResult flags_get(store::Store& store, std::string_view api_url, const Cancel& cancel) {
  auto cached = flag_cache_load(store);
  auto fresh = fetch_flags(api_url, install_id_get_or_create(store), cancel);
  if (!fresh) return resolve(cached, true);

  // Must come before the cache is replaced, which deletes every row. A kill that the reply does
  // not mention would otherwise be lost.
  auto kept = protocol::carry_killed_flags(*std::move(fresh), cached.flags);
  // A failed save is only logged, and the caller still gets the fresh flags.
  if (auto saved = flag_cache_replace(store, kept); !saved)
    log_line("flags: could not persist the flag cache: {}", saved.error().message());
  return resolve(kept, false);
}

}  // namespace zuvo::host
