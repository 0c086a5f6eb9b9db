// The one interface to every model vendor. A provider may be used from many threads at once.
//
//   auto stream = TRY(provider.stream(request, cancel));
//   StreamAccumulator reply;
//   while (auto event = stream->next(cancel)) reply.push(*event);  // and stop at a StreamError
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "model/engine_error.h"
#include "model/request.h"
#include "model/stream_event.h"

namespace zuvo::model {

// One reply, read on the caller's thread. The request goes out with the first next(). The stream may
// outlive its provider, and destroying it early closes the connection.
class EventStream {
 public:
  virtual ~EventStream() = default;

  // Waits for the next event; nothing once the reply is over. A token that ends the wait also ends the
  // reply, with a StreamError, so look at the token before the event.
  virtual std::optional<StreamEvent> next(const Cancel& cancel) = 0;
};

using StreamResult = Result<std::unique_ptr<EventStream>, EngineError>;

struct ProviderCapabilities {
  bool streaming = true;
  bool tool_use = true;
  bool vision = true;
  bool thinking_blocks = false;
  bool system_prompt = true;
  bool cache_breakpoints = false;
};

class ModelProvider {
 public:
  virtual ~ModelProvider() = default;

  virtual std::string_view name() const = 0;
  virtual std::uint32_t context_window(std::string_view model) const = 0;
  virtual ProviderCapabilities capabilities() const { return {}; }

  // Fails only when there is no credential or the request cannot be formed. All that goes wrong later
  // arrives as a StreamError.
  virtual StreamResult stream(const CompletionRequest& request, const Cancel& cancel) const = 0;

  // The whole reply at once. A StreamError becomes a provider error.
  Result<CompletionResponse, EngineError> complete(const CompletionRequest& request,
                                                   const Cancel& cancel) const;

  // An estimate: the bytes of the messages' text, over four.
  std::uint64_t count_tokens(std::span<const Message> messages) const;
};

using SharedProvider = std::shared_ptr<const ModelProvider>;

}  // namespace zuvo::model
