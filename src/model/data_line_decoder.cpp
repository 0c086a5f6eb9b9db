/*
 * Splits the reply into lines and routes each data payload to the subclass as a chunk or a mark,
 * or turns it into an error event.
 */
#include "model/data_line_decoder.h"

#include "base/text.h"
#include "net/sse.h"

namespace zuvo::model {

void DataLineDecoder::feed(std::string_view bytes, StreamEvents& events) {
  lines_.push(bytes);
  while (auto line = lines_.next()) {
    // Lines without this prefix, such as blank separators, are skipped.
    auto data = net::sse_payload(*line, "data: ");
    if (!data) continue;
    auto payload = text::trim_end(*data);
    auto chunk = parser_.parse(payload);
    if (!chunk) {
      // OpenAI's closing [DONE] arrives here, as it is not valid JSON.
      apply_mark(payload, events);
    } else if (auto error = json::View(*chunk)["error"]; error.object()) {
      // Without a message, the whole error object is shown.
      events.emplace_back(StreamError{error["message"].text_or(json::write(*error.object()))});
    } else {
      apply_chunk(*chunk, events);
    }
  }
}

}  // namespace zuvo::model
