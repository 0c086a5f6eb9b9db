// The request that starts a run. A derived run copies its parent's request and changes single fields.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "protocol/instructions.h"
#include "protocol/permissions.h"
#include "protocol/run_limits.h"

namespace zuvo::protocol {

enum class RunMode { Chat, Ask, Plan, Agent, Build };
JSON_ENUM(RunMode, {Chat, "chat"}, {Ask, "ask"}, {Plan, "plan"}, {Agent, "agent"}, {Build, "build"});

// Brisel is the built-in engine.
enum class EngineId { Brisel, Codex, ClaudeCode };
JSON_ENUM(EngineId, {Brisel, "brisel"}, {Codex, "codex"}, {ClaudeCode, "claude-code"}, {Brisel, "default"});

struct HistoryMessage {
  std::string role;  // "user" or "assistant"; engines skip any other
  std::string content;
  JSON_RECORD(HistoryMessage);
};

// Images come with their bytes, other files with their text.
struct Attachment {
  std::string id;
  std::string name;
  std::string content_type;
  std::string data_base64;
  std::optional<std::string> extracted_text;
  JSON_RECORD(Attachment);
};

struct ModelConfig {
  std::string provider;
  std::string model;
  float temperature = 0;
  std::optional<std::uint32_t> max_tokens;
  JSON_RECORD(ModelConfig);
};

// The approved plan that a run carries out.
struct PlanContext {
  std::string plan_id;
  std::string step_id;
  std::string summary;
  JSON_RECORD(PlanContext);
};

struct LivePlanStep {
  std::string id;
  std::string title;
  std::string status;  // "pending", "active" or "done"; any other text is carried along
  JSON_RECORD(LivePlanStep);
};

// The settings of a run on a model server on this machine.
struct LocalRuntime {
  std::string base_url;
  std::uint32_t num_ctx = 0;
  std::uint32_t max_output_tokens = 0;
  std::uint32_t max_turns = 0;
  std::optional<std::string> keep_alive;
  bool compact_prompt = false;
  JSON_RECORD(LocalRuntime);
};

struct HelperLimits {
  std::uint8_t max_helpers = 0;
  JSON_RECORD(HelperLimits);
};

struct RunRequest {
  std::string run_id;
  std::string conversation_id;
  RunMode mode = RunMode::Chat;
  std::string prompt;
  std::vector<HistoryMessage> history;
  std::vector<Attachment> attachments;
  std::optional<std::string> workspace_id;
  std::optional<std::filesystem::path> workspace_root;
  ModelConfig model;
  std::optional<PlanContext> plan_context;
  EngineId engine = EngineId::Brisel;
  std::optional<std::string> proxy_base_url;
  std::optional<float> compression_ratio;
  std::optional<LocalRuntime> local_runtime;
  std::optional<PermissionSnapshot> permissions;
  bool thorough_reasoning = false;
  std::optional<std::string> reasoning_effort;
  std::optional<std::string> speed;
  bool enable_subagents = false;
  bool direct_routing = false;
  std::optional<HelperLimits> helper_limits;
  std::optional<ResolvedInstructions> instructions;  // resolved anew when there is a workspace root
  std::vector<std::string> instructions_disabled;
  bool import_external_skills = false;
  std::optional<std::string> invoked_skill;
  std::optional<InvokedCommand> invoked_command;
  std::optional<std::uint32_t> context_window;
  bool context_window_configured = false;
  bool auto_compact = true;
  std::uint8_t auto_compact_threshold_pct = 90;
  std::optional<std::vector<LivePlanStep>> live_plan;
  std::vector<std::string> progress_notes;
  bool allow_user_questions = false;
  std::optional<RunLimits> limits;
  bool read_only_tools = false;  // set for background agents that only explore or plan; never sent
  JSON_RECORD(RunRequest);
};

}  // namespace zuvo::protocol
