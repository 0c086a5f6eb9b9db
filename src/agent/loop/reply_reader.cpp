/*
 * Pulls events from a stream into an accumulator until the stream ends, and sorts a break into
 * cancelled, stalled or failed so that the caller can choose whether to retry.
 */
#include "agent/loop/reply_reader.h"

#include "model/accumulator.h"

namespace zuvo::loop {

model::EngineError BrokenReply::to_error() const {
  switch (cause) {
    case Cause::Cancelled:
      return model::EngineError::cancelled();
    case Cause::Stalled:
      return model::EngineError::provider(
          "The model stopped responding (no data for 120 seconds). Try again.");
    case Cause::Failed:
      return model::EngineError::provider(message, status);
  }
  // A new cause needs its own case above, as reaching this is undefined behaviour.
  std::unreachable();
}

Result<model::CompletionResponse, BrokenReply> read_reply(
    model::EventStream& stream, Duration stall_limit, const Cancel& cancel,
    const std::function<void(const model::StreamEvent&)>& observe) {
  using enum BrokenReply::Cause;
  model::StreamAccumulator reply;
  while (true) {
    // A fresh timeout for each event limits the silence between events, not the length of the
    // whole reply.
    auto silence = cancel.with_timeout(stall_limit);
    auto event = stream.next(silence);
    // Comes before the event is looked at, so a cancel is not mistaken for a stall, a failure or a
    // normal end.
    if (cancel.cancelled()) return fail(BrokenReply{Cancelled});
    if (!event) return std::move(reply).finish();
    if (auto* error = std::get_if<model::StreamError>(&*event))
      return fail(
          BrokenReply{silence.timed_out() ? Stalled : Failed, std::move(error->message), error->status});
    if (observe) observe(*event);
    reply.push(*event);
  }
}

}  // namespace zuvo::loop
