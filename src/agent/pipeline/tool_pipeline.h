// The steps that a tool call takes, whichever engine made it. There is one pipeline for a run, and any number
// of its calls may be under way at once. An engine's bridge strings the steps together and words the answer:
//
//   auto call = pipeline.begin(id, name, arguments);
//   if (auto admitted = pipeline.admit(call); !admitted) return refuse(admitted.error());
//   if (call.asks_user()) return pipeline.ask_user(call);
//   auto result = pipeline.execute(call);
//   pipeline.fire_post_hooks(call, result);
//   pipeline.announce_notes(call, result);
//   pipeline.attach_path_rules(call, result);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "agent/pipeline/hooks/hook_set.h"
#include "agent/pipeline/path_rules.h"
#include "agent/pipeline/questions/question_channel.h"
#include "agent/pipeline/run_policy.h"
#include "agent/tools/tool_set.h"

namespace zuvo::pipeline {

struct PipelineCall {
  bool asks_user() const { return name == "ask_user"; }

  std::string id;
  std::string name;
  std::string hook_id;     // what its hooks are told: its id, unless the caller gives another
  std::string spill_name;  // what its saved output is named after: its id, unless the caller gave none
  json::Value arguments;   // as the hooks have left them
  tools::SharedTool tool;  // null for a tool that the engine serves itself
  HookNotes notes;
  Cancel cancel;  // the run's, unless the caller puts a child of it here
  // Calls that may change something run one at a time, in the order in which they began. The next one's turn
  // comes when this is reset or the call is destroyed.
  std::optional<Semaphore::Permit> turn;
  // A helper's call that the user was asked about, which is then shown until it ends.
  bool shown = false;
};

struct Refusal {
  enum class Kind {
    Blocked,    // by a hook or the policy; tool_start has been sent
    Declined,   // by the user, or not approved in time
    Cancelled,  // while it waited for its turn
  };

  Kind kind;
  std::string message;
};

struct PipelineSetup {
  SharedServices services;
  Workspace workspace;
  tools::ToolSet tools;
  std::shared_ptr<HookSet> hooks;  // null in a run without any
  EventSink events;
  Cancel cancel;  // ends every wait, tool and hook of a call
  std::uint64_t context_window = 0;
  bool condense_output = true;
};

class ToolPipeline {
 public:
  static Result<std::shared_ptr<ToolPipeline>> open(const protocol::RunRequest& request, PipelineSetup setup);
  ToolPipeline(const protocol::RunRequest& request, PipelineSetup setup, RunPolicy policy);

  // Takes the call's place in the line. It never waits.
  PipelineCall begin(std::string id, std::string name, json::Value arguments);

  // Hooks, the call's turn, the policy and the user's approval. Sends tool_start for a call that may run.
  Result<void, Refusal> admit(PipelineCall& call);
  // For a helper's read, which is shown only where the user must approve it: hooks and the policy. What the
  // hooks change must need no approval. Sends tool_start for an approved call and marks it shown.
  Result<> admit_quietly(PipelineCall& call);

  json::Value ask_user(const PipelineCall& call);
  // Runs the tool within its limits, and cuts the result to its budget. A screenshot goes to the user alone.
  json::Value execute(const PipelineCall& call);
  // Whether it is a command that would keep running where the model has a better way to start it. Such a
  // call is refused, never run.
  bool would_keep_running(const PipelineCall& call) const;

  void fire_post_hooks(const PipelineCall& call, json::Value& result);
  // Tells the interface of a saved progress note or a proposed rule.
  void announce_notes(const PipelineCall& call, json::View result) const;
  void attach_path_rules(const PipelineCall& call, json::Value& result);

  const std::string& run_id() const { return run_id_; }
  const tools::ToolSet& tools() const { return setup_.tools; }
  const EventSink& events() const { return setup_.events; }
  const Cancel& cancel() const { return setup_.cancel; }
  ResultBudget& budget() { return budget_; }

 private:
  Result<bool> fire_pre_hooks(PipelineCall& call);
  Result<void, Refusal> authorize(const PipelineCall& call);
  bool kept_from_untrusted(const PipelineCall& call) const;
  void lift_screenshot(const PipelineCall& call, json::Value& result) const;

  const std::string run_id_;
  const protocol::RunMode mode_;
  const PipelineSetup setup_;
  const RunPolicy policy_;
  ResultBudget budget_;
  QuestionChannel questions_;
  PathRules path_rules_;
  FairLock tool_lock_;
};

}  // namespace zuvo::pipeline
