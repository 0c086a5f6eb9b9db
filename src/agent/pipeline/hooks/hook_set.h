// The hooks of one run: the user's commands that run before and after each tool call, and at the run's start
// and end. Any thread may fire them. A hook that fails is reported, and never stops a call or the run.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/hooks/hook_runner.h"
#include "agent/pipeline/run_services.h"
#include "base/task/semaphore.h"
#include "project/instructions/hooks/hook_matcher.h"

namespace zuvo::pipeline {

// What hooks want the model to know.
using HookNotes = std::vector<std::string>;

// Fixed: the caller cannot hand a changed input on, so a hook that asks for one blocks the call.
enum class HookInput { Rewritable, Fixed };

struct PreToolResult {
  std::optional<std::string> blocked;  // the reason
  json::Value input;
  bool changed = false;
  HookNotes notes;
};

class HookSet {
 public:
  struct Hook {
    protocol::HookEvent event;
    instructions::HookMatcher matcher;
    HookCommand command;
    std::string label;
  };

  HookSet(std::vector<Hook> hooks, HookPlace place, EventSink events, Cancel cancel);

  void fire_run_start();
  // `status` is "complete", "cancelled" or "error". These hooks run to their end even in a cancelled run.
  void fire_run_end(std::string_view status);

  PreToolResult fire_pre_tool(const std::string& tool_call_id, std::string_view tool_name, json::Value input,
                              HookInput kind = HookInput::Rewritable);
  HookNotes fire_post_tool(const std::string& tool_call_id, std::string_view tool_name,
                           const json::Value& input, const json::Value& result);

  // The notes of the hooks at the run's start, each given out once.
  HookNotes take_pending();

 private:
  std::vector<const Hook*> matching(protocol::HookEvent event, std::optional<std::string_view> tool) const;
  HookOutcome run(const Hook& hook, json::Object fields);
  HookNotes collect_notes(const std::vector<const Hook*>& hooks, const std::optional<std::string>& call_id,
                          const json::Object& fields);
  void report(const Hook& hook, const std::optional<std::string>& call_id, std::string_view outcome,
              const std::optional<std::string>& message) const;

  const std::vector<Hook> hooks_;
  const HookPlace place_;
  const EventSink events_;
  const Cancel cancel_;
  Semaphore slots_;
  std::mutex mutex_;
  HookNotes pending_;
};

// Null when no hook is active. Tells the user of hooks that only lack an approval.
std::shared_ptr<HookSet> hooks_load_for_run(const RunServices& services, const std::string& run_id,
                                            const Workspace& workspace, const EventSink& events,
                                            const Cancel& cancel);

// Adds the notes under "hook_notes". A result that is no object is wrapped in one.
void hook_notes_attach(json::Value& result, const HookNotes& notes);

}  // namespace zuvo::pipeline
