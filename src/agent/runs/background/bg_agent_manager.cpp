#include "agent/runs/background/bg_agent_manager.h"

#include <algorithm>
#include <tuple>

#include "agent/runs/background/bg_agent_progress.h"
#include "base/log.h"
#include "base/text.h"

namespace zuvo::runs {
namespace {

using protocol::BgAgentState;

constexpr std::size_t max_agents_from_one_run = 4;
constexpr Duration announcement_interval = 1s;

protocol::RunRequest prepared(protocol::RunRequest request, const protocol::BgAgentRecord& record) {
  request.limits = record.limits;
  if (record.context)
    request.prompt = fmt::format("{}\n\nContext:\n{}", text::trim(request.prompt), *record.context);
  return request;
}

}  // namespace

Result<> BgAgentManager::restore() {
  std::vector<Record> interrupted;
  for (auto& record : TRY(store_.load_all())) {
    bool was_active = is_active(record.state);
    if (was_active) {
      record.state = BgAgentState::Interrupted;
      record.finished_at = unix_millis();
    }
    std::lock_guard lock(mutex_);
    if (records_.try_emplace(record.id, record).second && was_active) interrupted.push_back(record);
  }
  // Only stored: no window listens yet, and it asks for the list once it does.
  for (const auto& record : interrupted) keep(record);
  if (!interrupted.empty())
    log_line("{} background agent(s) were interrupted by the last shutdown", interrupted.size());
  return {};
}

void BgAgentManager::shut_down() {
  workers_.cancel();
  workers_.join();
}

auto BgAgentManager::submit(Record record, protocol::RunRequest request) -> Answer<> {
  if (!request.workspace_root) return fail(BgAgentError::no_project());
  if (trusted_roots_.is_untrusted(*request.workspace_root)) return fail(BgAgentError::project_not_trusted());
  TRY(reserve_place(record));
  auto saved = store_.save(record);
  {
    std::lock_guard lock(mutex_);
    being_admitted_.erase(record.id);
    if (!saved) return fail(BgAgentError::storage(saved.error()));
    records_[record.id] = record;
  }
  // Known before it is announced, so that whoever hears of it can ask for it or stop it at once. Queued only
  // afterwards, so that "running" cannot overtake "queued".
  sink_.bg_agent_changed(record);

  std::unique_lock lock(mutex_);
  auto current = records_.find(record.id);
  if (current == records_.end()) return {};
  if (current->second.state == BgAgentState::Queued) {
    queue_.push_back({record.id, prepared(std::move(request), record)});
    dispatch_queued();
    return {};
  }
  // Stopped while it was being announced: the news of that may have arrived first.
  auto stopped = current->second;
  lock.unlock();
  sink_.bg_agent_changed(stopped);
  return {};
}

auto BgAgentManager::reserve_place(const Record& record) -> Answer<> {
  if (!record.parent_run_id) return {};
  const auto& parent = *record.parent_run_id;

  std::lock_guard lock(mutex_);
  std::size_t started = 0;
  for (const auto& [id, known] : records_) {
    if (known.run_id == parent) return fail(BgAgentError::nested_agent());
    if (known.origin == protocol::BgAgentOrigin::Agent && known.parent_run_id == parent) ++started;
  }
  for (const auto& [id, starter] : being_admitted_) started += starter == parent ? 1 : 0;
  if (started >= max_agents_from_one_run) return fail(BgAgentError::too_many_from_run(started));
  being_admitted_[record.id] = parent;
  return {};
}

auto BgAgentManager::stop(const std::string& agent_id) -> Answer<> {
  std::unique_lock lock(mutex_);
  auto found = records_.find(agent_id);
  if (found == records_.end()) return fail(BgAgentError::not_found());
  if (!is_active(found->second.state)) return fail(BgAgentError::wrong_state(found->second.state));

  if (auto running = running_.find(agent_id); running != running_.end()) {
    Cancel cancel = running->second;
    auto conversation_id = found->second.conversation_id;
    lock.unlock();
    cancel.cancel();  // its worker ends the record once the run has stopped
    // Also frees the conversation at once and ends the run's browser session. A run that has not been
    // admitted yet has neither, and the token stops it before it is.
    std::ignore = runs_.cancel(conversation_id);
    return {};
  }
  std::erase_if(queue_, [&](const Job& job) { return job.agent_id == agent_id; });
  lock.unlock();
  end(agent_id, mark_cancelled);
  return {};
}

auto BgAgentManager::forget(const std::string& agent_id) -> Answer<> {
  auto record = get(agent_id);
  if (!record) return fail(BgAgentError::not_found());
  if (is_active(record->state)) return fail(BgAgentError::wrong_state(record->state));
  TRY(map_error(store_.remove(agent_id), BgAgentError::storage));
  std::lock_guard lock(mutex_);
  records_.erase(agent_id);
  return {};
}

void BgAgentManager::set_max_parallel(std::size_t count) {
  std::lock_guard lock(mutex_);
  max_parallel_ = std::clamp<std::size_t>(count, 1, 8);
  dispatch_queued();
}

auto BgAgentManager::get(const std::string& agent_id) const -> std::optional<Record> {
  std::lock_guard lock(mutex_);
  auto found = records_.find(agent_id);
  if (found == records_.end()) return std::nullopt;
  return found->second;
}

auto BgAgentManager::list(const std::optional<Path>& project_root) const -> std::vector<Record> {
  std::vector<Record> listed;
  std::lock_guard lock(mutex_);
  for (const auto& [id, record] : records_) {
    // Appending nothing gives both paths a final separator, whether they had one or not.
    if (!project_root || record.project_root / "" == *project_root / "") listed.push_back(record);
  }
  std::ranges::sort(listed, {}, [](const Record& record) { return std::tie(record.created_at, record.id); });
  return listed;
}

bool BgAgentManager::any_active() const {
  std::lock_guard lock(mutex_);
  return std::ranges::any_of(records_, [](const auto& entry) { return is_active(entry.second.state); });
}

// Called with the lock held. The token is made here, so that a stop always finds either it or the job.
void BgAgentManager::dispatch_queued() {
  while (running_.size() < max_parallel_ && !queue_.empty() && !workers_.token().cancelled()) {
    Cancel cancel = workers_.token().child();
    running_[queue_.front().agent_id] = cancel;
    workers_.spawn([this, job = std::move(queue_.front()), cancel] { work(job, cancel); });
    queue_.pop_front();
  }
}

void BgAgentManager::work(const Job& job, const Cancel& cancel) {
  const auto& agent_id = job.agent_id;
  RunResult result = fail(protocol::AgentError::cancelled());
  if (!cancel.cancelled()) {
    if (auto change = update(agent_id, mark_running)) save(change->record);
    result = run(job, cancel);
  }

  if (!cancel.cancelled()) {
    end(agent_id, [&](Record& record) { mark_finished(record, result); });
  } else if (!workers_.token().cancelled()) {
    end(agent_id, mark_cancelled);
  }

  std::lock_guard lock(mutex_);
  running_.erase(agent_id);
  dispatch_queued();
}

RunResult BgAgentManager::run(const Job& job, const Cancel& cancel) {
  const auto& run_id = job.request.run_id;
  sink_.open_run(run_id, job.request.conversation_id);
  auto queue = std::make_shared<pipeline::EventQueue>(100);
  TaskGroup consumer;
  consumer.spawn([&] {
    Instant announced_at = Clock::now();
    while (auto event = queue->receive({})) {
      sink_.publish(run_id, *event);
      follow(job.agent_id, *event, announced_at);
    }
  });

  pipeline::EventSink events(queue);
  auto result = runs_.run(job.request, events, cancel);
  if (!result && result.error() != protocol::AgentError::cancelled()) {
    auto location = protocol::agent_error_report(run_id, result.error()).source_location;
    events.send(protocol::RunError{.run_id = run_id,
                                   .code = "BG_AGENT_RUN",
                                   .message = result.error().display(),
                                   .source_location = location});
  }
  queue->close();
  consumer.join();
  sink_.finish_run(run_id);
  return result;
}

// Every change is stored at once, so that a kill loses none of it. A busy agent's counters are only shown
// now and then.
void BgAgentManager::follow(const std::string& agent_id, const protocol::AgentEvent& event,
                            Instant& announced_at) {
  auto change = update(agent_id, [&](Record& record) { follow_event(record, event); });
  if (!change || !change->anything_changed) return;
  if (change->state_changed) {
    save(change->record);
    if (change->record.state != BgAgentState::Running)
      sink_.forward(BgAgentNoticeKind::NeedsYou, change->record);
    announced_at = Clock::now();
    return;
  }
  keep(change->record);
  if (Clock::now() - announced_at >= announcement_interval) {
    sink_.bg_agent_changed(change->record);
    announced_at = Clock::now();
  }
}

// An agent reaches a final state only once, so each of these notices is given only once.
void BgAgentManager::end(const std::string& agent_id, const std::function<void(Record&)>& mark) {
  auto change = update(agent_id, mark);
  if (!change || !change->state_changed) return;
  const auto& record = change->record;
  if (record.parent_run_id) notices_.push(*record.parent_run_id, bg_notice_text(record));
  save(record);
  if (record.state == BgAgentState::Done) sink_.forward(BgAgentNoticeKind::Finished, record);
  if (record.state == BgAgentState::LimitReached) sink_.forward(BgAgentNoticeKind::LimitReached, record);
}

auto BgAgentManager::update(const std::string& agent_id, const std::function<void(Record&)>& change)
    -> std::optional<Change> {
  std::lock_guard lock(mutex_);
  auto found = records_.find(agent_id);
  if (found == records_.end()) return std::nullopt;
  auto& record = found->second;
  const Record before = record;
  change(record);
  // A move that the state refuses changes nothing else either: a second stop racing the first must not
  // give the agent another finishing time that nothing stores or announces.
  if (!may_move(before.state, record.state)) record = before;
  return Change{record, record.state != before.state, record != before};
}

void BgAgentManager::save(const Record& record) {
  keep(record);
  sink_.bg_agent_changed(record);
}

void BgAgentManager::keep(const Record& record) {
  if (auto saved = store_.save(record); !saved)
    log_line("could not save background agent {}: {}", record.id, saved.error().message);
}

}  // namespace zuvo::runs
