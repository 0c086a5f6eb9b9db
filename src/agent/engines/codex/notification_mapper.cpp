/*
 * Turns Codex's notifications into run events and keeps what later ones need. map picks a handler
 * by method and returns a result only for turn/completed, so its caller feeds it until then. Tool
 * items are held from start to completion, which lets a completion be matched to its call and an
 * approval request look the call up. Token totals and the last final error are gathered on the way
 * and go into the result.
 */
#include "agent/engines/codex/notification_mapper.h"

#include "agent/runs/saturating.h"
#include "base/text.h"

namespace zuvo::codex {
namespace {

// Raises the total to the reported one, and tells by how much.
std::uint32_t growth(std::uint64_t& total, json::View reported) {
  auto before = total;
  // A missing or smaller report leaves the total alone and gives 0: after 100, reports of 150, 120
  // and 180 give 50, 0 and 30.
  total = std::max(total, reported.u64().value_or(0));
  return runs::saturate_u32(total - before);
}

}  // namespace

NotificationMapper::NotificationMapper(std::string run_id, std::string_view working_folder,
                                       runs::ContextEstimate estimate, pipeline::EventSink events)
    : run_id_(std::move(run_id)),
      root_(text::trim_end(working_folder, "/")),
      estimate_(std::move(estimate)),
      events_(std::move(events)) {}

std::optional<runs::RunResult> NotificationMapper::map(std::string_view method, json::View params) {
  if (method == "turn/completed") return end_turn(params["turn"]);
  if (method == "item/started") {
    start_item(params["item"]);
  } else if (method == "item/completed") {
    complete_item(params["item"]);
  } else if (method == "thread/tokenUsage/updated") {
    count_tokens(params["tokenUsage"]);
  } else if (method == "error") {
    // An error that Codex will retry is not kept. A final one is held back until end_turn, which
    // uses it if the failed turn has no message of its own.
    if (!params["willRetry"].is_true()) last_error_ = params["error"]["message"].string();
  } else {
    map_delta(method, params);
  }
  return std::nullopt;
}

std::optional<ToolItem> NotificationMapper::find_item(const std::string& id) const {
  auto found = items_.find(id);
  return found == items_.end() ? std::nullopt : std::optional(found->second);
}

// Every method that map does not handle lands here, so unknown notifications are dropped without
// an error.
void NotificationMapper::map_delta(std::string_view method, json::View params) const {
  auto delta = params["delta"].text_or();
  if (delta.empty()) return;
  if (method == "item/agentMessage/delta") {
    events_.send(protocol::TextDelta{delta});
  } else if (method == "item/reasoning/textDelta" || method == "item/reasoning/summaryTextDelta") {
    events_.send(protocol::ThinkingDelta{delta});
  } else if (method == "item/commandExecution/outputDelta" && params["itemId"].text()) {
    events_.send(protocol::ToolOutputDelta{params["itemId"].text_or(), "stdout", delta});
  }
}

void NotificationMapper::start_item(json::View item) {
  auto id = item["id"].string();
  auto call = tool_item_of(item, root_);
  // Items that are not tool calls, for which tool_item_of gives nothing, are neither stored nor
  // announced.
  if (!id || !call) return;
  items_.insert_or_assign(*id, *call);
  events_.send(protocol::ToolStart{*id, call->name, call->arguments});
}

void NotificationMapper::complete_item(json::View item) {
  auto id = item["id"].string();
  if (!id) return;
  // Extracting also forgets the item, so find_item no longer sees it. If its start was never seen,
  // the call is read from the completion itself.
  auto started = items_.extract(*id);
  auto call = started ? std::optional(std::move(started.mapped())) : tool_item_of(item, root_);
  if (!call || item["status"].text() == "declined") return;
  if (auto result = tool_item_result(item, *call)) events_.send(protocol::ToolEnd{*id, *std::move(result)});
}

// The totals feed the cost as increments, while the last request's figures feed the context
// estimate, since totals over many requests do not tell how full the context is.
void NotificationMapper::count_tokens(json::View usage) {
  protocol::CostUpdate cost{.tokens_prompt = growth(input_total_, usage["total"]["inputTokens"]),
                            .tokens_completion = growth(output_total_, usage["total"]["outputTokens"])};
  if (cost.tokens_prompt > 0 || cost.tokens_completion > 0) events_.send(cost);

  auto last = [&](std::string_view key) { return usage["last"][key].u64().value_or(0); };
  // A reported total wins. Without one, 900 input and 100 output tokens count as 1000.
  auto used = last("totalTokens") > 0 ? last("totalTokens") : last("inputTokens") + last("outputTokens");
  if (used > 0) events_.send(estimate_.report(used, usage["modelContextWindow"].u32().value_or(0)));
}

// Any status other than interrupted or failed counts as success. A failure takes the turn's own
// message, then the last final error, then the general text.
runs::RunResult NotificationMapper::end_turn(json::View turn) const {
  auto status = turn["status"].text();
  if (status == "interrupted") return fail(protocol::AgentError::cancelled());
  if (status == "failed") {
    auto message = turn["error"]["message"].text_or(last_error_.value_or("the Codex turn failed"));
    return fail(protocol::AgentError::provider(message));
  }
  return runs::RunOutcome{.run_id = run_id_, .tokens = runs::saturate_u32(input_total_ + output_total_)};
}

}  // namespace zuvo::codex
