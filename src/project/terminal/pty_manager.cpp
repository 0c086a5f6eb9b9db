#include "project/terminal/pty_manager.h"

namespace zuvo::terminal {
namespace {

using protocol::PtySessionInfo;

constexpr std::size_t highest_cap = 64;

}  // namespace

void PtyManager::attach_registry(const std::optional<Path>& file) {
  std::lock_guard lock(mutex_);
  registry_ = file ? std::make_shared<TerminalRegistry>(*file) : nullptr;
}

// One hold of the lock, so that two creations cannot both take the last place.
PtyResult<std::shared_ptr<PtySession>> PtyManager::create(const PtySpawnSpec& spec, const PtyViewer* viewer,
                                                          std::size_t keep_ended) {
  std::lock_guard lock(mutex_);
  if (closing_) return fail(PtyError::backend({"the application is shutting down"}));
  TRY(check_cap(spec));
  prune_ended(spec.workspace_id, keep_ended);
  auto session = TRY(PtySession::start(spec, registry_, viewer));
  sessions_.emplace(session->id(), session);
  return session;
}

PtyResult<std::shared_ptr<PtySession>> PtyManager::get(std::string_view id) const {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(id);
  if (found == sessions_.end()) return fail(PtyError::not_found());
  return found->second;
}

std::vector<PtySessionInfo> PtyManager::list(const std::optional<std::string>& workspace_id) const {
  std::lock_guard lock(mutex_);
  return describe_sessions(workspace_id);
}

PtyResult<PtySessionInfo> PtyManager::stop(std::string_view id) {
  auto session = TRY(get(id));
  session->stop(stop_grace);
  return session->info();
}

PtyResult<> PtyManager::close(std::string_view id) {
  std::unique_lock lock(mutex_);
  auto removed = sessions_.extract(std::string(id));
  lock.unlock();
  if (!removed) return fail(PtyError::not_found());
  removed.mapped()->stop(stop_grace);
  return {};
}

void PtyManager::shutdown(Duration grace) {
  std::unique_lock lock(mutex_);
  closing_ = true;
  auto sessions = std::exchange(sessions_, {});
  lock.unlock();

  TaskGroup stops;
  for (const auto& [id, session] : sessions) stops.spawn([session, grace] { session->stop(grace); });
  stops.join();
}

PtyCaps PtyManager::set_caps(PtyCaps caps) {
  std::lock_guard lock(mutex_);
  caps_ = {std::clamp(caps.user, 1UZ, highest_cap), std::clamp(caps.agent, 1UZ, highest_cap)};
  return caps_;
}

std::vector<PtySessionInfo> PtyManager::describe_sessions(
    const std::optional<std::string>& workspace_id) const {
  std::vector<PtySessionInfo> infos;
  for (const auto& [id, session] : sessions_) {
    auto info = session->info();
    if (!workspace_id || info.workspace_id == *workspace_id) infos.push_back(std::move(info));
  }
  std::ranges::sort(infos, {},
                    [](const PtySessionInfo& info) { return std::tie(info.started_at, info.terminal_id); });
  return infos;
}

PtyResult<> PtyManager::check_cap(const PtySpawnSpec& spec) const {
  bool for_agent = spec.owner.has_value();
  std::size_t running =
      std::ranges::count_if(describe_sessions(spec.workspace_id), [&](const PtySessionInfo& info) {
        return is_running(info.status) &&
               std::holds_alternative<protocol::AgentOwner>(info.owner) == for_agent;
      });
  auto cap = for_agent ? caps_.agent : caps_.user;
  if (running >= cap) return fail(PtyError::limit_reached(cap, for_agent ? "agent" : "user"));
  return {};
}

void PtyManager::prune_ended(const std::string& workspace_id, std::size_t keep) {
  auto ended = describe_sessions(workspace_id);
  std::erase_if(ended, [](const PtySessionInfo& info) { return is_running(info.status); });
  for (std::size_t oldest = 0; oldest + keep < ended.size(); ++oldest)
    sessions_.erase(ended[oldest].terminal_id);
}

}  // namespace zuvo::terminal
