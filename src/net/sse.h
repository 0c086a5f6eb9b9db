// Server-sent events.
//
//   reader.push(piece);
//   while (auto event = reader.next()) handle(event->name, event->data());
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/line_reader.h"

namespace zuvo::net {

// The payload of a line that begins with `prefix`, less its leading white space. For streams in which
// each data line stands alone, use this on the lines of a LineReader.
std::optional<std::string_view> sse_payload(std::string_view line, std::string_view prefix = "data:");

struct SseEvent {
  std::string name;                     // of the last "event:" line
  std::vector<std::string> data_lines;  // never empty

  // The payloads joined by line feeds.
  std::string data() const;

  bool operator==(const SseEvent&) const = default;
};

// Gathers lines into events. An event ends at a blank line; one without data is passed over.
class SseReader {
 public:
  void push(std::string_view bytes) { lines_.push(bytes); }
  std::optional<SseEvent> next();

  // Makes a last event that lacks its blank line available to next().
  void finish() { lines_.push("\n\n"); }

  // How many bytes belong to events not handed out yet, for callers that cap them.
  size_t pending() const { return event_bytes_ + lines_.pending(); }

 private:
  LineReader lines_;
  SseEvent event_;
  size_t event_bytes_ = 0;
};

// One event as it goes on the wire. `data` is a single line; an empty `name` is left out.
std::string sse_frame(std::string_view name, std::string_view data);

}  // namespace zuvo::net
