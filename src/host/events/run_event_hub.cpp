/*
 * Carries each event of a run to the desktop, the observer, a replay buffer and the journal, and
 * answers replays from memory or file. An event of an opened run passes through deliver, which
 * does all its steps under that run's lock. mark_finished then queues the journal's last line, and
 * the journal's writer thread calls let_go_of_stored, which empties the buffer. mutex_ guards only
 * the list of runs, and find hands out shared pointers, so a run dropped from the list lives on
 * while someone still uses it.
 */
#include "host/events/run_event_hub.h"

#include <algorithm>

#include "base/uuid.h"
#include "os/free_memory.h"

namespace zuvo::host {
namespace {

using State = protocol::RunBufferState;

constexpr std::string_view run_events = "agent://app";

}  // namespace

RunEventHub::RunEventHub(const Path& journal_folder, Desktop& desktop, Observer observer)
    : desktop_(desktop),
      observer_(std::move(observer)),
      journal_folder_(journal_folder),
      journal_(journal_folder, [this](const std::string& run_id) { let_go_of_stored(run_id); }) {
  // No more is written to the files of these runs, so their events are read from there when asked for.
  for (auto& loaded : run_journal_load(journal_folder)) {
    auto run = std::make_shared<Run>(std::move(loaded.run_id), std::move(loaded.conversation_id));
    run->state = loaded.finished ? State::Finished : State::Interrupted;
    run->next_seq = loaded.next_seq;
    // A file whose highest number is 7 gives next_seq 8 and finished_seq 7, and one without events
    // gives 1 and 0.
    run->finished_seq = loaded.next_seq - 1;
    run->in_journal = true;
    run->journal_file = std::move(loaded.file);
    add(std::move(run));
  }
}

void RunEventHub::open(const std::string& run_id, const std::string& conversation_id) {
  // Queued before the run can be found, because the journal drops lines that reach it ahead of the
  // start.
  journal_.start(run_id, conversation_id);
  auto run = std::make_shared<Run>(run_id, conversation_id);
  run->journal_file = run_journal_file(journal_folder_, run_id);
  add(std::move(run));
}

void RunEventHub::publish(const std::string& run_id, const protocol::AgentEvent& event) {
  deliver(run_id, event, true);
}

// A transcript holds what the run itself published, with or without a buffer to number it.
void RunEventHub::deliver(const std::string& run_id, const protocol::AgentEvent& event, bool for_transcript) {
  auto observe = [&](const json::Value& line) {
    if (for_transcript && observer_) observer_(run_id, line);
  };
  auto run = find(run_id);
  if (!run) {
    auto line = protocol::event_line(event, run_id, std::nullopt);
    observe(line);
    return desktop_.emit(run_events, json::write(line));
  }

  // Held until the event is sent. Otherwise a second thread could take number 5 and send it before
  // number 4.
  std::lock_guard lock(run->mutex);
  auto line = protocol::event_line(event, run_id, run->next_seq++);
  auto text = json::write(line);
  observe(line);
  // The line is moved away here, so the text and the observer must have had it before.
  run->events.add(std::move(line));
  journal_.append(run_id, text);
  // Comes after the append, since the journal drops what follows the finishing line.
  if (protocol::is_terminal(event)) mark_finished(*run);
  desktop_.emit(run_events, text);
}

void RunEventHub::finish(const std::string& run_id) {
  auto run = find(run_id);
  if (!run) return;
  std::lock_guard lock(run->mutex);
  mark_finished(*run);
}

void RunEventHub::publish_process(const protocol::TerminalLifecycle& notice) {
  desktop_.emit("terminal://lifecycle", json::write(json::to_value(notice)));
  auto event = protocol::terminal_lifecycle_run_event(notice);
  auto run_id = parse_uuid(notice.run_id.value_or(""));
  if (notice.phase == protocol::LifecyclePhase::Exited) os::release_free_memory();
  if (!event || !run_id) return;
  // The state is read without the run's lock. If the run ends just then, the event is numbered
  // after the end and stays in memory.
  if (auto run = find(*run_id); run && run->state == State::Running) return deliver(*run_id, *event, false);
  desktop_.emit(run_events, json::write(protocol::event_to_value(*event)));
}

std::vector<protocol::RunAttachStatus> RunEventHub::replay(
    std::span<const protocol::AttachRequest> requests) const {
  // Has one entry for each request, null for an unknown run, and keeps the runs alive while their
  // locks are held.
  std::vector<std::shared_ptr<Run>> found;
  for (const auto& request : requests) found.push_back(find(request.run_id));

  // Each run's lock is taken in the order of the runs' addresses, which no other holder of two can cross.
  std::vector<Run*> distinct;
  for (const auto& run : found)
    if (run) distinct.push_back(run.get());
  std::ranges::sort(distinct);
  // A run asked for twice must be locked once, as a thread may not lock a std::mutex it already
  // holds.
  auto [end, _] = std::ranges::unique(distinct);
  distinct.erase(end, distinct.end());
  std::vector<std::unique_lock<std::mutex>> locks;
  for (auto* run : distinct) locks.emplace_back(run->mutex);

  std::vector<protocol::RunAttachStatus> statuses;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& run = found[i];
    if (!run) {
      statuses.push_back({.run_id = requests[i].run_id});
      continue;
    }
    statuses.push_back({
        .run_id = run->id,
        .known = true,
        .state = run->state.load(),
        .conversation_id = run->conversation_id,
        .events = events_after(*run, requests[i].after_seq),
    });
  }
  return statuses;
}

bool RunEventHub::any_open() const {
  std::lock_guard lock(mutex_);
  return std::ranges::any_of(runs_, [](const auto& run) { return run->state == State::Running; });
}

std::shared_ptr<RunEventHub::Run> RunEventHub::find(const std::string& run_id) const {
  std::lock_guard lock(mutex_);
  auto found = std::ranges::find(runs_.rbegin(), runs_.rend(), run_id, &Run::id);
  return found == runs_.rend() ? nullptr : *found;
}

void RunEventHub::add(std::shared_ptr<Run> run) {
  std::lock_guard lock(mutex_);
  std::erase_if(runs_, [&](const auto& earlier) { return earlier->id == run->id; });
  runs_.push_back(std::move(run));
  // Running runs are passed over, so the list can exceed the limit while nothing in it has ended.
  while (runs_.size() > max_remembered_runs) {
    auto ended = std::ranges::find_if(runs_, [](const auto& kept) { return kept->state != State::Running; });
    if (ended == runs_.end()) break;
    runs_.erase(ended);
  }
}

void RunEventHub::mark_finished(Run& run) {
  // Only the call that finds the run still running goes on, so a finish after a terminal event
  // queues no second line.
  if (run.state.exchange(State::Finished) != State::Running) return;
  run.finished_seq = run.next_seq - 1;
  journal_.finish(run.id);
}

// An event that came after the end is in memory alone, and so the run's events stay there.
void RunEventHub::let_go_of_stored(const std::string& run_id) {
  auto run = find(run_id);
  if (!run) return;
  std::lock_guard lock(run->mutex);
  // With finished_seq 2 and a late event 3, next_seq is 4 and the buffer stays. A run opened
  // afresh under the same id is running and stays too.
  if (run->state != State::Finished || run->next_seq - 1 != run->finished_seq) return;
  run->events = {};
  run->in_journal = true;
}

// The caller holds the run's lock. Events that came after the journal was let go of follow those it holds.
std::vector<json::Value> RunEventHub::events_after(const Run& run, std::uint64_t seq) const {
  if (!run.in_journal) return run.events.after(seq);
  // The file is read at each such replay. If that fails, only the events in memory are returned.
  auto stored = run_journal_read(run.journal_file);
  auto events = stored ? stored->events.after(seq) : std::vector<json::Value>();
  std::ranges::move(run.events.after(seq), std::back_inserter(events));
  return events;
}

}  // namespace zuvo::host
