/*
 * Answers the requests that Codex sends during a turn. answer sorts them by method: approvals of
 * commands and file changes go to decide, tool elicitations are accepted for our own bridge alone,
 * and anything else gets an error reply. decide goes from the hooks to the policy to the user and
 * stops at the first that settles the matter. The call being judged is looked up in the
 * NotificationMapper, which must have been fed the notifications that came before the request.
 */
#include "agent/engines/codex/server_requests.h"

#include "agent/engines/bridge/tool_bridge.h"

namespace zuvo::codex {
namespace {

using pipeline::ApprovalDecision;
using policy::PolicyDecision;
using policy::ToolClass;

constexpr int unknown_method_code = -32601;
constexpr Duration answer_patience = 2s;

// Nothing means that the request is no approval, and answer goes on to the other methods.
std::optional<ToolClass> approval_class(std::string_view method) {
  if (method == "item/commandExecution/requestApproval") return ToolClass::Execute;
  if (method == "item/fileChange/requestApproval") return ToolClass::Write;
  return std::nullopt;
}

std::string_view decision_word(ApprovalDecision decision) {
  if (decision == ApprovalDecision::Deny) return "decline";
  return decision == ApprovalDecision::AllowSession ? "acceptForSession" : "accept";
}

// The tool bridge judges its calls itself, so Codex need not ask about them.
std::string_view elicitation_decision(json::View params) {
  // Both conditions must hold: another server's tool call is declined, and so is any other kind of
  // question from our own.
  bool is_our_tool = params["serverName"].text() == bridge::tool_server_name &&
                     params["_meta"]["codex_approval_kind"].text() == "mcp_tool_call";
  return is_our_tool ? "accept" : "decline";
}

// Stands in for a call whose start was not seen, with the details that the request itself carries.
// It has no paths, so judged_parts treats it as one part.
ToolItem unannounced_item(ToolClass tool_class, json::View params) {
  return {tool_class == ToolClass::Write ? "apply_patch" : "run_command",
          json::object({{"command", params["command"].copy()}, {"cwd", params["cwd"].copy()}})};
}

// A patch of several files is judged, and granted, file by file.
std::vector<json::Value> judged_parts(const ToolItem& call) {
  std::vector<json::Value> parts;
  for (const auto& path : json::View(call.arguments)["paths"].strings())
    parts.emplace_back(json::object({{"path", path}}));
  // The list must never be empty: decide would then check nothing and leave its verdict at Allow.
  if (parts.empty()) parts.push_back(call.arguments);
  return parts;
}

}  // namespace

bool workspace_is_writable(const runs::RunContext& run) {
  // Modes are compared by their order in the enum, so where a new mode is placed decides whether
  // it may write.
  return run.workspace && !run.workspace->read_only && run.request.mode >= protocol::RunMode::Agent;
}

Result<Answer> ServerRequests::answer(CodexClient& client, const ServerMessage& request,
                                      const NotificationMapper& items) const {
  // The message must be a request with an id; value() throws on a plain notification.
  const auto& id = request.id.value();
  if (auto tool_class = approval_class(request.method)) {
    auto decision = decide(*tool_class, request.params, items);
    if (!decision) return Answer::Withheld;
    // What was decided before a cancel is still owed; a server that takes nothing holds the run up briefly.
    auto writing = run_.cancel.cancelled() ? Cancel().with_timeout(answer_patience) : run_.cancel;
    TRY(with_prefix("could not answer Codex's approval request: ",
                    client.reply(id, json::object({{"decision", decision_word(*decision)}}), writing)));
    return Answer::Sent;
  }
  if (request.method == "mcpServer/elicitation/request") {
    auto result =
        json::object({{"action", elicitation_decision(request.params)}, {"content", json::object()}});
    TRY(with_prefix("could not answer Codex's tool request: ", client.reply(id, result, run_.cancel)));
    return Answer::Sent;
  }
  // If this cannot be written, the end of the server's output follows.
  std::ignore = client.reply_error(id, unknown_method_code, "not supported by this client", run_.cancel);
  return Answer::Sent;
}

std::optional<ApprovalDecision> ServerRequests::decide(ToolClass tool_class, json::View params,
                                                       const NotificationMapper& items) const {
  const auto id = params["itemId"].text_or();
  const auto call = items.find_item(id).value_or(unannounced_item(tool_class, params));
  // The hooks come before the policy, so a block holds even for a call that the policy would
  // allow.
  if (run_.hooks &&
      run_.hooks->fire_pre_tool(id, call.name, call.arguments, pipeline::HookInput::Fixed).blocked)
    return ApprovalDecision::Deny;

  const auto parts = judged_parts(call);
  // The policy can settle the matter only where the workspace is writable. Otherwise the question
  // goes to the user.
  if (workspace_is_writable(run_)) {
    auto strictest = PolicyDecision::Allow;
    // The strictest verdict counts for the whole patch, since Codex takes one answer for it: one
    // allowed file and one denied file give a denial. This relies on PolicyDecision being ordered
    // from lenient to strict.
    for (const auto& part : parts)
      strictest = std::max(strictest, policy_.check({tool_class, call.name, part}));
    if (strictest == PolicyDecision::Allow) return ApprovalDecision::AllowOnce;
    if (strictest == PolicyDecision::Deny) return ApprovalDecision::Deny;
  }

  // A run stopped while its hooks or the policy ran is not asked about: Codex still gets its one answer.
  if (run_.cancel.cancelled()) return ApprovalDecision::Deny;
  auto reason = params["reason"].text_or();
  auto risk = policy::RiskLevel::Low;
  // The card shows the risk of the riskiest part.
  for (const auto& part : parts) risk = std::max(risk, policy_.risk({tool_class, call.name, part}));
  auto card = pipeline::approval_request(id, call.name, call.arguments, reason, risk);
  auto decision = approvals_.ask(run_.request.run_id, std::move(card), run_.events, run_.cancel);
  // After a cancel the result of ask no longer counts as the user's choice, so nothing is returned
  // and answer sends no reply.
  if (run_.cancel.cancelled()) return std::nullopt;
  if (decision == ApprovalDecision::AllowSession) {
    // The grant is recorded part by part, so it is not tied to this particular combination of
    // files.
    for (const auto& part : parts) policy_.record({tool_class, call.name, part}, decision);
  }
  return decision;
}

}  // namespace zuvo::codex
