// What the service decides for this installation: newer versions, and feature flags.
#include "commands/areas.h"
#include "host/flags/feature_flags.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

// The update commands fail with a bare text.
template <class T>
Result<T, std::string> plainly(Result<T> result) {
  return map_error(std::move(result), [](const Error& error) { return error.message; });
}

auto update_check(const Call& call, const std::string& api_url) {
  return plainly(call.host.updater.check(api_url, call.cancel));
}

auto update_apply(const Call& call) {
  return plainly(call.host.updater.apply(call.cancel));
}

auto update_install(const Call& call, const std::string& url) {
  return plainly(call.host.updater.install_from_link(url, call.cancel));
}

// The window restarts once this has returned. A success is not answered: the page would hear of it while
// the old window still stood, and then go with it.
Outcome<> update_restart(const Call& call) {
  return call.desktop.restart();
}

protocol::FlagsResult flags_cached(const Call& call) {
  return host::flags_cached(call.host.store);
}

protocol::FlagsResult flags_get(const Call& call, const std::string& api_url) {
  return host::flags_get(call.host.store, api_url, call.cancel);
}

}  // namespace

void add_update_commands(CommandTable& table) {
  table.add("flags_cached", {}, flags_cached);
  table.add("flags_get", {"apiUrl"}, flags_get);
  table.add("update_apply", {}, update_apply);
  table.add("update_check", {"apiUrl"}, update_check);
  table.add("update_install", {"url"}, update_install);
  table.add("update_restart", {}, update_restart, Runs::AtOnceAndEnds);
}

}  // namespace zuvo::commands
