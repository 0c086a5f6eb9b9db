/*
 * Describes the request to compact a conversation and the result that comes back. The two differ
 * in spelling: the request uses camelCase keys with snake_case aliases, the result snake_case
 * alone.
 */
#include "protocol/compaction.h"

namespace zuvo::protocol {

// Every key of more than one word has an alias, while provider, model and history read the same in
// both spellings. A new key of several words needs its alias too.
void CompactSessionRequest::describe(Fields& fields) {
  fields.object_only();
  fields.required<json::Uuid>("conversationId", &Self::conversation_id).alias("conversation_id");
  fields.required("provider", &Self::provider);
  fields.required("model", &Self::model);
  fields.optional("history", &Self::history);
  fields.optional("contextWindow", &Self::context_window).alias("context_window");
  fields.optional("proxyBaseUrl", &Self::proxy_base_url).alias("proxy_base_url");
  fields.optional("compressionRatio", &Self::compression_ratio).alias("compression_ratio");
  fields.optional("localRuntime", &Self::local_runtime).alias("local_runtime");
  fields.optional("livePlan", &Self::live_plan).alias("live_plan");
  fields.optional("progressNotes", &Self::progress_notes).alias("progress_notes");
}

void CompactSessionResult::describe(Fields& fields) {
  fields.required("summary", &Self::summary);
  fields.required("kept_messages", &Self::kept_messages);
  fields.required("before_tokens", &Self::before_tokens);
  fields.required("after_tokens", &Self::after_tokens);
  // Stored as given, not computed from the two counts before it, so the producer must keep the
  // three in agreement.
  fields.required("tokens_freed", &Self::tokens_freed);
  fields.required("method", &Self::method);
}

}  // namespace zuvo::protocol
