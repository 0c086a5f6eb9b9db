// The runs that the interface starts. Each goes on by itself, and all that it has to say, a refusal or a
// failure included, arrives as its events. Safe to call from any thread.
#pragma once

#include "agent/runs/run_manager.h"
#include "agent/tools/browser/browser_host.h"
#include "host/events/run_event_hub.h"

namespace zuvo::host {

class ForegroundRuns {
 public:
  ForegroundRuns(runs::RunManager& manager, RunEventHub& events, tools::Browsers& browsers)
      : manager_(manager), events_(events), browsers_(browsers) {}

  // Returns at once. The run can be attached to from then on. Its browser session, registered under its id,
  // ends with it; null for a run without one.
  void start(protocol::RunRequest request, tools::SharedBrowser browser);

  // Cancels every run and waits for its last event.
  void shut_down();

 private:
  void drive(const protocol::RunRequest& request, const tools::SharedBrowser& browser,
             const pipeline::EventSink& sink);
  void forward(const std::string& run_id, pipeline::EventQueue& queue, const Cancel& run_returned);

  runs::RunManager& manager_;
  RunEventHub& events_;
  tools::Browsers& browsers_;
  TaskGroup tasks_;
};

}  // namespace zuvo::host
