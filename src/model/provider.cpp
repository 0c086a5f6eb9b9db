/*
 * Folds a reply's event stream into one response, and estimates token counts from the length of
 * the text.
 */
#include "model/provider.h"

#include "model/accumulator.h"

namespace zuvo::model {

Result<CompletionResponse, EngineError> ModelProvider::complete(const CompletionRequest& request,
                                                                const Cancel& cancel) const {
  auto events = TRY(stream(request, cancel));
  StreamAccumulator reply;
  while (auto event = events->next(cancel)) {
    // What was gathered so far is discarded. The token is asked first, because a cancel also
    // arrives as a StreamError and would otherwise be reported as the provider's failure.
    if (auto* error = std::get_if<StreamError>(&*event)) {
      return fail(cancel.cancelled() ? EngineError::cancelled()
                                     : EngineError::provider(error->message, error->status));
    }
    reply.push(*event);
  }
  return std::move(reply).finish();
}

std::uint64_t ModelProvider::count_tokens(std::span<const Message> messages) const {
  std::uint64_t bytes = 0;
  for (const auto& message : messages) bytes += message_text(message.content).size();
  return bytes / 4;
}

}  // namespace zuvo::model
