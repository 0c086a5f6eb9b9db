#include "host/runs/foreground_runs.h"

#include "os/free_memory.h"

namespace zuvo::host {
namespace {

constexpr std::size_t queue_capacity = 100;
constexpr Duration release_patience = 500ms;

}  // namespace

void ForegroundRuns::start(protocol::RunRequest request, tools::SharedBrowser browser) {
  auto queue = std::make_shared<pipeline::EventQueue>(queue_capacity);
  Cancel run_returned;
  events_.open(request.run_id, request.conversation_id);
  tasks_.spawn(
      [this, queue, run_returned, run_id = request.run_id] { forward(run_id, *queue, run_returned); });
  tasks_.spawn([this, queue, run_returned, request = std::move(request), browser = std::move(browser)] {
    drive(request, browser, pipeline::EventSink(queue));
    queue->close();
    run_returned.cancel();
    // What the run held is free now, in the pools of the threads that served it.
    os::release_free_memory();
  });
}

void ForegroundRuns::shut_down() {
  tasks_.cancel();
  tasks_.join();
}

// A run started without a browser leaves alone a session that another run registered under the same id.
void ForegroundRuns::drive(const protocol::RunRequest& request, const tools::SharedBrowser& browser,
                           const pipeline::EventSink& sink) {
  auto outcome = manager_.run(request, sink, tasks_.token());
  if (browser) {
    browser->finish(/*stopped=*/!outcome || outcome->end == runs::RunOutcome::End::LimitReached);
    browsers_.browser_session_remove(request.run_id);
  }
  if (!outcome) sink.send(protocol::agent_error_report(request.run_id, outcome.error()));
}

void ForegroundRuns::forward(const std::string& run_id, pipeline::EventQueue& queue,
                             const Cancel& run_returned) {
  const Cancel never;
  for (auto batch = queue.receive_all(never); !batch.empty(); batch = queue.receive_all(never)) {
    for (const auto& event : batch) {
      // The interface may answer the last event with the next run, so the conversation should be free by
      // then.
      if (protocol::is_terminal(event)) run_returned.sleep_for(release_patience);
      events_.publish(run_id, event);
    }
  }
  events_.finish(run_id);
}

}  // namespace zuvo::host
