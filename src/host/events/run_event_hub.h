// The one way from a run to the interface. It numbers each event, keeps it for replay, journals it and sends
// it, all in the same order for one run. Once an ended run's journal holds all of it, its events are let go
// of and replayed from there. Safe to call from any thread.
#pragma once

#include <atomic>
#include <span>

#include "host/desktop.h"
#include "host/events/run_journal.h"
#include "protocol/event_line.h"
#include "protocol/terminal_lifecycle.h"

namespace zuvo::host {

class RunEventHub {
 public:
  // Sees each line that a run publishes, in the order of `seq` (a run without a buffer numbers none), but
  // not those of its processes. It must not call the hub.
  using Observer = std::function<void(const std::string& run_id, const json::Value& line)>;

  // Starts with the runs of the journal. One that never finished counts as interrupted.
  RunEventHub(const Path& journal_folder, Desktop& desktop, Observer observer = {});

  // Starts the run's numbering afresh, and forgets the oldest ended runs beyond twenty.
  void open(const std::string& run_id, const std::string& conversation_id);
  // The event of a run that was never opened is sent without a number.
  void publish(const std::string& run_id, const protocol::AgentEvent& event);
  // A run is also finished by its last event.
  void finish(const std::string& run_id);

  // Tells the interface about an agent's process, and also the run that started it, if that still goes on.
  void publish_process(const protocol::TerminalLifecycle& notice);

  // All the runs asked for, as they stand at one moment.
  std::vector<protocol::RunAttachStatus> replay(std::span<const protocol::AttachRequest> requests) const;
  bool any_open() const;

 private:
  struct Run {
    std::string id;
    std::string conversation_id;
    std::atomic<protocol::RunBufferState> state = protocol::RunBufferState::Running;

    std::mutex mutex;  // held from numbering an event until it is sent
    std::uint64_t next_seq = 1;
    std::uint64_t finished_seq = 0;  // the last event when the run finished
    bool in_journal = false;         // what `events` lacks, from the first event on, is in the journal
    Path journal_file;               // which a restart may have found under another name
    ReplayBuffer events;
  };

  void deliver(const std::string& run_id, const protocol::AgentEvent& event, bool for_transcript);
  std::shared_ptr<Run> find(const std::string& run_id) const;
  void add(std::shared_ptr<Run> run);
  void mark_finished(Run& run);
  void let_go_of_stored(const std::string& run_id);
  std::vector<json::Value> events_after(const Run& run, std::uint64_t seq) const;

  Desktop& desktop_;
  const Observer observer_;
  const Path journal_folder_;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Run>> runs_;  // oldest first

  RunJournal journal_;  // last: its writer tells the runs above until it ends
};

}  // namespace zuvo::host
