/*
 * Compacts a conversation in three steps: pick a model client, let it summarise the older
 * messages, and build a result from the summary and the newest messages. Cancellation and a
 * refused sign-in end the command with an error. Other failures of the model call give an empty
 * summary, which the result reports as a plain cut.
 */
#include "host/runs/session_compaction.h"

#include "agent/engines/builtin/history.h"
#include "agent/engines/builtin/run_provider.h"
#include "agent/loop/carried_sections.h"
#include "agent/loop/compaction.h"
#include "agent/loop/context_size.h"
#include "agent/runs/engine_failure.h"
#include "agent/runs/saturating.h"
#include "base/text.h"
#include "base/uuid.h"
#include "model/ollama/provider.h"

namespace zuvo::host {
namespace {

using protocol::AgentError;
using Messages = std::span<const model::Message>;

builtin::ProviderResult summariser_for(const protocol::CompactSessionRequest& request,
                                       const pipeline::RunServices& services, const Cancel& cancel) {
  // A local runtime needs neither proxy nor sign-in, so it is settled before either is checked.
  if (const auto& local = request.local_runtime)
    return model::ollama_client_new(local->base_url, local->num_ctx, local->keep_alive);

  std::string proxy_url(text::trim(request.proxy_base_url.value_or("")));
  if (proxy_url.empty()) return fail("compaction was started without a proxy URL");
  // The token itself is not used here. Asking for it turns a missing sign-in into an
  // `Unauthorized` error before any model call is made.
  if (auto token = services.access_token(cancel); !token)
    return fail(AgentError(AgentError::Kind::Unauthorized, token.error().message));
  return builtin::provider_build_for_run(
      services, {proxy_url, request.provider, request.model, uuid_v4(), request.compression_ratio});
}

// Empty when the model gave none.
Result<std::string, AgentError> summarise(const model::ModelProvider& summariser,
                                          const protocol::CompactSessionRequest& request, Messages messages,
                                          const Cancel& cancel) {
  auto instructions = loop::compaction_summary_prompt(
      request.live_plan.value_or(std::vector<protocol::LivePlanStep>()), request.progress_notes);
  // The model proxy's client has no time-outs of its own, so a summariser that went silent would hold the
  // command for ever. As long a silence as a run's own model call may keep ends it as a failed call does.
  auto compacted = loop::llm_compact(summariser, request.model, messages, loop::compaction_keep_count,
                                     instructions, cancel, loop::Patience().stall_limit);
  if (compacted) return compacted->blank ? "" : compacted->summary;
  // Has to come before the failure is classified, or a cancelled command could fall through to the
  // empty summary and drop the older messages.
  if (cancel.cancelled()) return fail(AgentError::cancelled());
  auto failure = runs::engine_error_classify(compacted.error());
  if (failure.kind == AgentError::Kind::Unauthorized) return fail(std::move(failure));
  return "";
}

// `messages` must hold at least `compaction_keep_count` entries, because taking more from the end
// of a span than it has is undefined. `compact_session` checks this first.
protocol::CompactSessionResult result_of(Messages messages, std::string summary) {
  auto kept = messages.last(loop::compaction_keep_count);
  auto before = loop::estimate_message_tokens(messages);
  auto after =
      loop::estimate_message_tokens(kept) + loop::estimate_message_tokens({{model::Message::user(summary)}});
  // The count of freed tokens stops at zero when the summary outweighs what it replaces: 300
  // before and 340 after give 0, not a wrapped number. The method is read from `summary` here,
  // before the text is moved out below.
  protocol::CompactSessionResult result{
      .before_tokens = runs::saturate_u32(before),
      .after_tokens = runs::saturate_u32(after),
      .tokens_freed = runs::saturate_u32(before - std::min(before, after)),
      .method = summary.empty() ? protocol::CompactMethod::Snip : protocol::CompactMethod::Summary,
  };
  result.summary = std::move(summary);
  for (const auto& message : kept)
    result.kept_messages.push_back(
        {std::string(json::name_of(message.role)), model::message_text(message.content)});
  return result;
}

}  // namespace

Result<protocol::CompactSessionResult, AgentError> compact_session(
    const protocol::CompactSessionRequest& request, const pipeline::RunServices& services,
    const Cancel& cancel) {
  // Comes before the length check, so a missing proxy or sign-in is reported even for a
  // conversation too short to compact.
  auto summariser = TRY(summariser_for(request, services, cancel));
  auto messages = builtin::conversation_to_engine_messages(request.history);
  if (messages.size() <= loop::compaction_keep_count)
    return fail(
        AgentError(AgentError::Kind::InvalidTransition, "there is not enough conversation to compact yet"));
  return result_of(messages, TRY(summarise(*summariser, request, messages, cancel)));
}

}  // namespace zuvo::host
