// Carries what background agents report to the interface, to their transcripts and to the desktop's
// notifications. Safe to call from any thread.
#pragma once

#include "agent/runs/background/bg_agent_host.h"
#include "host/background/transcript_store.h"
#include "host/events/run_event_hub.h"

namespace zuvo::host {

class BgAgentReports final : public runs::RunEventSink {
 public:
  BgAgentReports(RunEventHub& events, TranscriptStore& transcripts, Desktop& desktop)
      : events_(events), transcripts_(transcripts), desktop_(desktop) {}

  void open_run(const std::string& run_id, const std::string& conversation_id) override;
  void publish(const std::string& run_id, const protocol::AgentEvent& event) override;
  void finish_run(const std::string& run_id) override;
  void bg_agent_changed(const protocol::BgAgentRecord& record) override;
  void forward(runs::BgAgentNoticeKind kind, const protocol::BgAgentRecord& record) override;

 private:
  RunEventHub& events_;
  TranscriptStore& transcripts_;
  Desktop& desktop_;
};

}  // namespace zuvo::host
