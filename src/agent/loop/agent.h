// An agent of the built-in engine: a model, tools and a conversation. See run.h for running one.
//
//   auto agent = TRY(agent_builder_build({.provider = provider, .tools = tools, .max_turns = 50}));
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/loop/engine_event.h"
#include "agent/loop/engine_hook.h"
#include "agent/loop/engine_tool.h"
#include "agent/loop/task_list.h"
#include "base/task/broadcast.h"
#include "base/task/task_group.h"
#include "model/provider.h"

namespace zuvo::loop {

template <class T = void>
using EngineResult = Result<T, model::EngineError>;

class SessionStore {
 public:
  virtual ~SessionStore() = default;

  virtual EngineResult<> save(const std::string& session_id, const std::vector<model::Message>& messages) = 0;
  virtual EngineResult<std::vector<model::Message>> load(const std::string& session_id) = 0;
};

class EventHandler {
 public:
  virtual ~EventHandler() = default;

  virtual void on_event(const EngineEvent& event) = 0;      // each on a thread of its own, in no order
  virtual void on_complete(const AgentOutput& output) = 0;  // the run waits for it
};

struct Patience {
  Duration first_retry_delay = 1s;  // doubles with each retry
  Duration stall_limit = 120s;
};

struct AgentBuilder {
  model::SharedProvider provider;
  std::vector<std::shared_ptr<EngineTool>> tools;
  std::optional<std::string> system_prompt;
  std::string model = "claude-sonnet-4-6";
  json::Object extra_params;                   // options of every request
  std::optional<model::Message> user_message;  // in place of the prompt, to send attachments
  Path working_dir;                            // empty: that of the process
  std::shared_ptr<PermissionPolicy> permission_policy;
  std::function<void(const EngineEvent&)> event_callback;  // on the run's thread; must be brief
  Cancel cancel_token;
  std::optional<std::string> compaction_instructions;
  std::vector<model::Message> history;
  std::optional<std::uint64_t> context_window;  // absent: by the model's name; 0: no checks
  double compaction_threshold = 0.9;
  std::uint64_t tool_results_budget = 50'000;  // bytes of results kept whole in the conversation
  std::uint64_t tool_result_limit = 20'000;    // bytes of one result; 0: no limit
  std::uint32_t max_turns = 10;
  std::uint32_t max_tokens = 16'384;
  bool auto_compact = true;

  // The application leaves the rest as it is.
  model::Usage initial_usage;
  std::optional<std::string> session_id;
  std::shared_ptr<SessionStore> session_store;
  std::vector<std::shared_ptr<EngineHook>> hooks;
  std::vector<std::shared_ptr<EventHandler>> event_handlers;
  std::function<bool(const EngineEvent&)> event_filter;
  std::optional<std::size_t> event_broadcast_capacity;
  std::optional<float> temperature;
  std::optional<std::uint32_t> thinking_budget;
  std::uint32_t hook_interval = 10;  // turns; 0: never
  bool verify_before_finish = false;
  compression::CompressionLevel compression_level = compression::CompressionLevel::Off;
  TaskListRegistry task_lists;
  Patience patience;
};

// One run at a time. While it lasts, the conversation and the usage belong to the run's thread.
class Agent {
 public:
  explicit Agent(AgentBuilder builder);

  // Hands an event to the filter, the callback, the broadcast and the handlers.
  void agent_emit(const EngineEvent& event);

  std::vector<model::Message> history;
  model::Usage usage;
  const AgentBuilder settings;
  const std::shared_ptr<model::CostTracker> cost_tracker = std::make_shared<model::CostTracker>();
  const std::shared_ptr<SharedMap> shared_map = std::make_shared<SharedMap>();
  std::optional<Broadcast<EngineEvent>> event_broadcast;

 private:
  TaskGroup handler_tasks_;
};

EngineResult<std::shared_ptr<Agent>> agent_builder_build(AgentBuilder builder);

}  // namespace zuvo::loop
