/*
 * Turns the service's reply into a snapshot list, carries earlier kills into it, and indexes it by
 * name for lookups. The list form keeps order and may hold a key twice; the map form can't.
 */
#include "protocol/flags.h"

#include <algorithm>

namespace zuvo::protocol {

void RemoteFlag::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("enabled", &Self::enabled);
  fields.optional("killed", &Self::killed);
}

void RemotePayload::describe(Fields& fields) {
  fields.required("flags", &Self::flags);
  fields.required("version", &Self::version);
}

Result<FlagSnapshot> flag_snapshot_from_reply(std::string_view text, std::int64_t now) {
  std::vector<json::RepeatedKey> repeated_keys;
  auto value = TRY(json::parse(text, repeated_keys));
  // Repeats must be judged from the list that parsing filled, since a struct has one slot for each
  // member.
  TRY(json::table_of<RemotePayload>().refuse_repeated(repeated_keys, 1));
  // Depth 1 is the reply, depth 2 the flag names, depth 3 the members of one flag. Depth 2 is not
  // checked, which is why a repeated flag name passes.
  TRY(json::table_of<RemoteFlag>().refuse_repeated(repeated_keys, 3, "flags"));
  auto reply = TRY(json::from_value<RemotePayload>(value));

  FlagSnapshot snapshot{.version = std::move(reply.version), .fetched_at = now};
  for (const auto& [key, flag] : reply.flags) snapshot.flags.push_back({key, flag.enabled, flag.killed});
  return snapshot;
}

FlagSnapshot carry_killed_flags(FlagSnapshot fresh, std::span<const FlagState> previous) {
  for (const auto& flag : previous) {
    // The search also sees flags appended by earlier turns, so a killed key that occurs twice in
    // the previous list is added once.
    if (flag.killed && std::ranges::find(fresh.flags, flag.key, &FlagState::key) == fresh.flags.end())
      fresh.flags.push_back(flag);
  }
  return fresh;
}

// Entering the list in its own order lets a later entry replace an earlier one of the same key.
FlagMap flag_snapshot_to_map(const FlagSnapshot& snapshot) {
  FlagMap map{.version = snapshot.version, .fetched_at = snapshot.fetched_at};
  for (const auto& flag : snapshot.flags) map.flags[flag.key] = {flag.enabled, flag.killed};
  return map;
}

void FlagsResult::describe(Fields& fields) {
  fields.required("flags", &Self::flags);
  fields.required("version", &Self::version);
  fields.required("stale", &Self::stale);
}

}  // namespace zuvo::protocol
