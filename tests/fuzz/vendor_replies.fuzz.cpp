// The four vendors' readers, each given the same body, and the message that their events fold into.
#include "base/utf8.h"
#include "fuzz/fuzzer.h"
#include "model/accumulator.h"
#include "model/anthropic/decoder.h"
#include "model/gemini/decoder.h"
#include "model/ollama/decoder.h"
#include "model/openai/decoder.h"

namespace zuvo {
namespace {

// Takes one decoder through its full order of calls, begin, feed, end, and only then replays the
// gathered events into an accumulator.
void decode(model::ReplyDecoder& decoder, std::string_view bytes) {
  // Small pieces make lines and multi-byte characters break across feeds: a body of 150 bytes
  // arrives as 61, 61 and 28. An empty body gets no feed at all, just begin and end.
  constexpr std::size_t piece_size = 61;
  model::StreamEvents events;
  decoder.begin(events);
  for (std::size_t at = 0; at < bytes.size(); at += piece_size)
    decoder.feed(bytes.substr(at, piece_size), events);
  decoder.end(events);

  model::StreamAccumulator accumulator;
  for (const auto& event : events) {
    if (auto* delta = std::get_if<model::BlockInputDelta>(&event)) {
      const auto& [index, arguments] = *delta;
      REQUIRE(utf8::is_valid(arguments));
    }
    accumulator.push(event);
  }
  std::move(accumulator).finish();
}

}  // namespace

void fuzz(std::string_view bytes) {
  // Each decoder is a temporary that lives until its decode() returns, so no state passes from one
  // vendor to the next.
  decode(*model::openai_decoder(), bytes);
  decode(*model::anthropic_decoder(), bytes);
  decode(*model::gemini_decoder(std::make_shared<model::CallCounter>()), bytes);
  decode(*model::ollama_decoder("http://127.0.0.1", "small", {"read_file", "run_command"}), bytes);
}

}  // namespace zuvo
