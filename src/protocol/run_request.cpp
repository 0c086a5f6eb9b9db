/*
 * Binds the members of a run request and its nested records to their JSON names, and marks which
 * keys must be present. RunRequest is the root, and the smaller records here describe its history,
 * attachments, model, plan context, local runtime, helper limits and live plan. Its permissions,
 * instructions, invoked command and limits have types from other headers.
 */
#include "protocol/run_request.h"

namespace zuvo::protocol {

void HistoryMessage::describe(Fields& fields) {
  fields.required("role", &Self::role);
  fields.required("content", &Self::content);
}

void Attachment::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
  fields.required("contentType", &Self::content_type);
  fields.required("dataBase64", &Self::data_base64);
  fields.optional("extractedText", &Self::extracted_text);
}

void ModelConfig::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("provider", &Self::provider);
  fields.required("model", &Self::model);
  fields.required("temperature", &Self::temperature);
  fields.optional("maxTokens", &Self::max_tokens);
}

void PlanContext::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("planId", &Self::plan_id);
  fields.required("stepId", &Self::step_id);
  // The member is a plain string, so an absent summary reads the same as an empty one.
  fields.optional("summary", &Self::summary);
}

void LivePlanStep::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("title", &Self::title);
  fields.required("status", &Self::status);
}

void LocalRuntime::describe(Fields& fields) {
  fields.object_only();
  fields.required("baseUrl", &Self::base_url);
  // The zeros in the struct are only initial values: these three numbers have to be sent.
  fields.required("numCtx", &Self::num_ctx);
  fields.required("maxOutputTokens", &Self::max_output_tokens);
  fields.required("maxTurns", &Self::max_turns);
  fields.optional("keepAlive", &Self::keep_alive);
  fields.optional("compactPrompt", &Self::compact_prompt);
}

void HelperLimits::describe(Fields& fields) {
  fields.required("maxHelpers", &Self::max_helpers);
}

void RunRequest::describe(Fields& fields) {
  fields.whole_arrays();
  // Both ids are held as plain strings; the UUID form is stated here, not by the member types.
  fields.required<json::Uuid>("runId", &Self::run_id);
  fields.required<json::Uuid>("conversationId", &Self::conversation_id);
  fields.required<json::NameOnly<RunMode>>("mode", &Self::mode);
  fields.required("prompt", &Self::prompt);
  fields.optional("history", &Self::history);
  fields.optional("attachments", &Self::attachments);
  fields.optional("workspaceId", &Self::workspace_id);
  fields.optional("workspaceRoot", &Self::workspace_root);
  fields.required("model", &Self::model);
  fields.optional("planContext", &Self::plan_context);
  // Without this key the engine stays Brisel, which both "brisel" and "default" also name.
  fields.optional<json::NameOnly<EngineId>>("engine", &Self::engine);
  fields.optional("proxyBaseUrl", &Self::proxy_base_url);
  fields.optional("compressionRatio", &Self::compression_ratio);
  fields.optional("localRuntime", &Self::local_runtime);
  fields.optional("permissions", &Self::permissions);
  fields.optional("thoroughReasoning", &Self::thorough_reasoning);
  fields.optional("reasoningEffort", &Self::reasoning_effort);
  fields.optional("speed", &Self::speed);
  fields.optional("enableSubagents", &Self::enable_subagents);
  fields.optional("directRouting", &Self::direct_routing);
  fields.optional("helperLimits", &Self::helper_limits);
  fields.optional("instructions", &Self::instructions);
  fields.optional("instructionsDisabled", &Self::instructions_disabled);
  fields.optional("importExternalSkills", &Self::import_external_skills);
  fields.optional("invokedSkill", &Self::invoked_skill);
  fields.optional("invokedCommand", &Self::invoked_command);
  // This key and the next three also go by a snake_case name, so contextWindow and context_window
  // lead to the same member.
  fields.optional("contextWindow", &Self::context_window).alias("context_window");
  fields.optional("contextWindowConfigured", &Self::context_window_configured)
      .alias("context_window_configured");
  // Starts as true, unlike the other flags of the request, so compaction has to be turned off
  // explicitly.
  fields.optional("autoCompact", &Self::auto_compact).alias("auto_compact");
  fields.optional("autoCompactThresholdPct", &Self::auto_compact_threshold_pct)
      .alias("auto_compact_threshold_pct");
  // An absent live plan stays distinct from an empty list, while absent progress notes are just an
  // empty vector.
  fields.optional("livePlan", &Self::live_plan);
  fields.optional("progressNotes", &Self::progress_notes);
  fields.optional("allowUserQuestions", &Self::allow_user_questions);
  // read_only_tools is left out on purpose, as it must not travel in the JSON.
  fields.optional("limits", &Self::limits);
}

}  // namespace zuvo::protocol
