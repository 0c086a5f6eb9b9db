/*
 * Allows one active run per conversation, with `active_` as the book of who holds the slot. A run
 * is admitted, handed to its engine's adapter and released at the end, while cancelling removes
 * the entry early. Compaction occupies the same slot under an id of its own, so it and a run
 * exclude each other.
 */
#include "agent/runs/run_manager.h"

#include "agent/runs/run_supervisor.h"
#include "agent/tools/core_tools.h"
#include "base/scope_exit.h"
#include "base/uuid.h"

namespace zuvo::runs {
namespace {

std::unexpected<protocol::AgentError> refusal(std::string message) {
  return fail(protocol::AgentError(protocol::AgentError::Kind::InvalidTransition, std::move(message)));
}

std::unexpected<protocol::AgentError> no_active_run() {
  return refusal("No active run found for conversation");
}

}  // namespace

RunManager::RunManager(pipeline::SharedServices services, std::shared_ptr<EngineAdapter> default_adapter,
                       StopTimes stop_times)
    : services_(std::move(services)), default_adapter_(std::move(default_adapter)), stop_times_(stop_times) {}

// Neither this nor `adapter_for` takes `mutex_`, so adapters must be registered before runs start
// on other threads.
void RunManager::register_adapter(protocol::EngineId engine, std::shared_ptr<EngineAdapter> adapter) {
  adapters_[engine] = std::move(adapter);
}

const std::shared_ptr<EngineAdapter>& RunManager::adapter_for(protocol::EngineId engine) const {
  auto found = adapters_.find(engine);
  return found == adapters_.end() ? default_adapter_ : found->second;
}

RunResult RunManager::run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                          const Cancel& parent) {
  Cancel token = parent.child();
  if (!admit(request.conversation_id, {request.run_id, token}))
    return refusal("A foreground run is already active for this conversation");
  // Set up only after admission, so that a refused request clears nothing. It runs however the
  // adapter's run ends, by a return or by an exception.
  ScopeExit take_off_the_books([&] {
    release(request.conversation_id, request.run_id);
    services_->approval_levels.clear(request.run_id);
  });

  events.send(protocol::RunMeta{request.run_id, "queued"});
  const auto& adapter = adapter_for(request.engine);
  if (request.limits && any_limit_in_force(*request.limits))
    return run_supervised(adapter, request, events, token, attempts_, stop_times_);
  return adapter->run(request, events, token);
}

auto RunManager::cancel(const std::string& conversation_id) -> Answer<> {
  std::unique_lock lock(mutex_);
  auto entry = active_.extract(conversation_id);
  // The lock is dropped before the token is cancelled, so that a run ending in response does not
  // wait for it in `release`.
  lock.unlock();
  if (!entry) return no_active_run();

  // Looked up first: a run that has ended takes its session away.
  auto browser = services_->tools->browsers.browser_session_get(entry.mapped().run_id);
  if (browser) browser->stopping();
  entry.mapped().cancel.cancel();
  if (browser) browser->finish(/*stopped=*/true);
  return {};
}

void RunManager::cancel_run(const std::string& conversation_id, const std::string& run_id) {
  std::unique_lock lock(mutex_);
  auto found = active_.find(conversation_id);
  // A late request that names an earlier run must not stop the one that has since taken the slot.
  if (found == active_.end() || found->second.run_id != run_id) return;
  auto entry = active_.extract(found);
  lock.unlock();
  entry.mapped().cancel.cancel();
}

auto RunManager::set_approval_level(const std::string& conversation_id, protocol::ApprovalLevel level)
    -> Answer<> {
  // Held while the level is set. The run clears its level only after `release`, which needs this
  // lock, so a level set here cannot outlast the run.
  std::lock_guard lock(mutex_);
  auto found = active_.find(conversation_id);
  if (found == active_.end()) return no_active_run();
  services_->approval_levels.set(found->second.run_id, level);
  return {};
}

// The slot stays taken until the caller passes the returned id to `release`.
auto RunManager::reserve_for_compaction(const std::string& conversation_id, const Cancel& token)
    -> Answer<std::string> {
  auto id = uuid_v4();
  if (!admit(conversation_id, {id, token}))
    return refusal("A run is active for this conversation; wait for it to finish or stop it");
  return id;
}

void RunManager::release(const std::string& conversation_id, const std::string& id) {
  std::lock_guard lock(mutex_);
  auto found = active_.find(conversation_id);
  // The id matters because `cancel` frees the slot before the run has wound down. If A is
  // cancelled and B is admitted, A's own release finds B's id and leaves the entry alone.
  if (found != active_.end() && found->second.run_id == id) active_.erase(found);
}

bool RunManager::admit(const std::string& conversation_id, ActiveRun run) {
  std::lock_guard lock(mutex_);
  // An existing entry is left untouched, and the result is then false. Check and insertion are one
  // step under the lock, so two callers cannot both get in.
  return active_.try_emplace(conversation_id, std::move(run)).second;
}

}  // namespace zuvo::runs
