/*
 * Turns lines into events and events into text. SseReader fills event_ line by line until a blank
 * one: "event: a", "data: 1", "data: 2" and a blank line give the name "a" and the data "1\n2".
 */
#include "net/sse.h"

#include <utility>

#include <fmt/format.h>

#include "base/text.h"

namespace zuvo::net {

std::optional<std::string_view> sse_payload(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  return text::trim_start(line.substr(prefix.size()));
}

std::string SseEvent::data() const {
  return text::join(data_lines, "\n");
}

std::optional<SseEvent> SseReader::next() {
  while (auto line = lines_.next()) {
    // These bytes have left lines_ but are still held in event_, so pending() must count them.
    event_bytes_ += line->size() + 1;
    if (line->empty()) {
      event_bytes_ = 0;
      // Emptied even when there is no data, or its name would pass to the next event.
      auto event = std::exchange(event_, {});
      if (!event.data_lines.empty()) return event;
    } else if (auto data = sse_payload(*line)) {
      event_.data_lines.emplace_back(*data);
    } else if (auto name = sse_payload(*line, "event:")) {
      event_.name = text::trim(*name);
    }
  }
  return std::nullopt;
}

std::string sse_frame(std::string_view name, std::string_view data) {
  if (name.empty()) return fmt::format("data: {}\n\n", data);
  return fmt::format("event: {}\ndata: {}\n\n", name, data);
}

}  // namespace zuvo::net
