// The tool calls of one helper: shown as steps on its card, and kept to make an answer from when the helper
// writes none. It is used on the helper's own thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agent/loop/engine_event.h"
#include "agent/pipeline/event_sink.h"

namespace zuvo::builtin {

// One line of at most 200 characters, such as "src/a.rs:10-15".
std::string tool_args_summary(std::string_view tool, json::View input);

class HelperSteps {
 public:
  HelperSteps(pipeline::EventSink events, std::string run_id, std::string helper_id)
      : events_(std::move(events)), run_id_(std::move(run_id)), helper_id_(std::move(helper_id)) {}

  void on_event(const loop::EngineEvent& event);

  bool empty() const { return calls_ == 0; }
  // Asks for an answer from the newest steps alone.
  std::string wrapup_prompt(std::string_view question, std::string_view instruction) const;
  // Stands in for an answer. `what_happened` completes "The helper ...".
  std::string summary(std::string_view what_happened) const;

 private:
  void start(const loop::event::ToolCallStart& call);
  void end(const loop::event::ToolCallEnd& call);

  const pipeline::EventSink events_;
  const std::string run_id_;
  const std::string helper_id_;
  std::vector<protocol::SubagentStep> steps_;  // the first calls only
  std::size_t calls_ = 0;
  std::size_t calls_ended_ = 0;
};

}  // namespace zuvo::builtin
