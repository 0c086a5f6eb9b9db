// Reads one streamed reply to its end, watching for silence.
#pragma once

#include <functional>
#include <string>

#include "model/provider.h"

namespace zuvo::loop {

struct BrokenReply {
  enum class Cause { Cancelled, Stalled, Failed };

  model::EngineError to_error() const;

  Cause cause;
  std::string message;       // of a failure
  std::uint16_t status = 0;  // of a request that the vendor refused
};

// `observe`, if given, sees each event before it becomes part of the reply.
Result<model::CompletionResponse, BrokenReply> read_reply(
    model::EventStream& stream, Duration stall_limit, const Cancel& cancel,
    const std::function<void(const model::StreamEvent&)>& observe = {});

}  // namespace zuvo::loop
