/*
 * Recognizes event lines that carry a piece of text and gives each a key of type and target, so
 * that equal keys mark pieces that may be joined.
 */
#include "host/events/delta_stream.h"

namespace zuvo::host {
namespace {

constexpr std::pair<std::string_view, std::string_view> text_keys[] = {
    {"text_delta", "text"},
    {"thinking_delta", "text"},
    {"tool_input_delta", "delta"},
    {"tool_output_delta", "text"},
};

}  // namespace

std::optional<DeltaStream> DeltaStream::of(const json::Value& line) {
  auto line_type = json::View(line)["type"].text();
  auto payload = json::View(line)["payload"];
  for (auto [type, text_key] : text_keys) {
    // The text must be a string here, because text_in later fetches it without a check.
    if (line_type == type && payload[text_key].text())
      return DeltaStream{type, text_key,
                         payload["tool_call_id"].text_or() + '|' + payload["stream"].text_or()};
  }
  return std::nullopt;
}

boost::json::string& DeltaStream::text_in(json::Value& line) const {
  return line.get_object()["payload"].get_object()[text_key].get_string();
}

}  // namespace zuvo::host
