// The one way from a run to the interface. It numbers each event, keeps it for replay, journals it and sends
// it, all in the same order for one run. Safe to call from any thread.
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
  // Sees each published line, in the order of `seq`. It must not call the hub.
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
    ReplayBuffer events;
  };

  std::shared_ptr<Run> find(const std::string& run_id) const;
  void add(std::shared_ptr<Run> run);
  void mark_finished(Run& run);

  Desktop& desktop_;
  const Observer observer_;
  RunJournal journal_;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Run>> runs_;  // oldest first
};

}  // namespace zuvo::host
