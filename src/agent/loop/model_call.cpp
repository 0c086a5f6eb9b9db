/*
 * Opens a stream for one request, relays its text as it arrives and returns the assembled reply,
 * with one retry loop inside another. The inner loop, connect(), repeats requests that were rate
 * limited; the outer one, run(), starts over when an open stream breaks. Both pause in wait(),
 * which a cancel cuts short. A ModelCall serves a single call, since its counter and flag are not
 * reset.
 */
#include "agent/loop/model_call.h"

#include <algorithm>

#include "agent/loop/reply_reader.h"
#include "base/log.h"

namespace zuvo::loop {
namespace {

using model::EngineError;

constexpr std::uint32_t most_connection_retries = 5;
constexpr std::uint32_t most_stream_retries = 3;
constexpr std::uint16_t busy_statuses[] = {429, 502, 503, 504, 529};

bool is_rate_limit(const EngineError& error) {
  return error.kind == EngineError::Kind::RateLimited ||
         (error.kind == EngineError::Kind::ProviderStatus && (error.status == 429 || error.status == 529));
}

// A stall may be retried and a cancel may not. A failure is judged by its status alone, so one
// that carries status 0 is final.
bool may_pass(const BrokenReply& broken) {
  if (broken.cause != BrokenReply::Cause::Failed) return broken.cause == BrokenReply::Cause::Stalled;
  return std::ranges::count(busy_statuses, broken.status) != 0;
}

// Doubles with each retry, with up to a quarter more so that clients do not return in step.
std::chrono::milliseconds backoff(Duration first_delay, std::uint32_t retry) {
  // Retries count from 1; a 0 would make the shift invalid. With a first delay of 1000 ms, retry 3
  // gives 1000 << 2 = 4000 ms, plus 0 to 999 ms.
  auto base = static_cast<std::uint64_t>(to_millis(first_delay)) << (retry - 1);
  auto nanos = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() % 1s / 1ns);
  // The clock's nanoseconds, mixed, serve as the random part. The max() keeps the divisor from
  // being 0 when base is below 4.
  return std::chrono::milliseconds(base +
                                   (nanos << 7 ^ nanos >> 16 ^ nanos) % std::max<std::uint64_t>(base / 4, 1));
}

std::string seconds_text(Duration delay) {
  return fmt::format("{:.1f}s", std::chrono::duration<double>(delay).count());
}

class ModelCall {
 public:
  ModelCall(const RunScope& run, const model::CompletionRequest& request)
      : run_(run), request_(request), patience_(run.agent.settings.patience) {}

  EngineResult<model::CompletionResponse> run(std::uint32_t turn) {
    run_.send(event::ModelRequestStart{request_.messages.size(), turn});
    for (std::uint32_t retry = 1;; ++retry) {
      auto stream = TRY(connect());
      run_.send(event::ModelStreamStart{request_.model, turn});
      auto reply =
          read_reply(*stream, patience_.stall_limit, run_.cancel, [this](const auto& event) { show(event); });
      if (reply) return *std::move(reply);
      // Lets go of the broken stream before the wait. The error lives in `reply`, so it stays
      // valid.
      stream.reset();

      const BrokenReply& broken = reply.error();
      // The fourth broken stream is final, as retry is then 4.
      if (text_seen_ || retry > most_stream_retries || !may_pass(broken)) return fail(broken.to_error());
      Duration delay = patience_.first_retry_delay;
      // After a stall the delay is the same each time; only after a failure does it grow.
      if (broken.cause == BrokenReply::Cause::Failed) delay = backoff(delay, retry);
      run_.send(event::Status{fmt::format("Provider busy. Retrying in {}... ({}/{})", seconds_text(delay),
                                          retry, most_stream_retries)});
      TRY(wait(delay));
    }
  }

 private:
  model::StreamResult connect() {
    while (true) {
      auto stream = run_.agent.settings.provider->stream(request_, run_.cancel);
      // Checked before the result, so that an error brought on by the cancel is reported as a
      // cancel.
      if (run_.cancel.cancelled()) return fail(EngineError::cancelled());
      if (stream || !is_rate_limit(stream.error()) || connection_retries_ == most_connection_retries)
        return stream;

      auto delay = backoff(patience_.first_retry_delay, ++connection_retries_);
      auto count = fmt::format("{}/{}", connection_retries_, most_connection_retries);
      log_line("Provider error (retryable, attempt {}): {}. Retrying in {}ms...", count,
               stream.error().message(), delay.count());
      // The reader and the observers get different wordings, so one deliver() would not do.
      run_.send(
          event::Status{fmt::format("Rate limited. Retrying in {}... ({})", seconds_text(delay), count)});
      run_.agent.agent_emit(event::Status{fmt::format("Retrying in {} ({})", seconds_text(delay), count)});
      TRY(wait(delay));
    }
  }

  void show(const model::StreamEvent& piece) {
    if (const auto* text = std::get_if<model::BlockTextDelta>(&piece)) {
      run_.deliver(event::TextDelta{text->text});
      text_seen_ = true;
    } else if (const auto* thinking = std::get_if<model::BlockThinkingDelta>(&piece)) {
      run_.deliver(event::ThinkingDelta{thinking->thinking});
      text_seen_ = true;
    }
  }

  EngineResult<> wait(Duration delay) const {
    if (!run_.cancel.sleep_for(delay)) return fail(EngineError::cancelled());
    return {};
  }

  const RunScope& run_;
  const model::CompletionRequest& request_;
  const Patience& patience_;
  // Counts over all streams of the call: if the first needed two retries, three are left for later
  // ones.
  std::uint32_t connection_retries_ = 0;
  // Thinking sets this too, since a retry would show it twice just like answer text.
  bool text_seen_ = false;
};

}  // namespace

EngineResult<model::CompletionResponse> call_model(const RunScope& run,
                                                   const model::CompletionRequest& request,
                                                   std::uint32_t turn) {
  return ModelCall(run, request).run(turn);
}

}  // namespace zuvo::loop
