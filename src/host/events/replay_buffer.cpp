/*
 * Stores a run's lines as stretches, merging consecutive deltas of one stream, and cuts a stretch
 * open again when a reader has seen part of it.
 */
#include "host/events/replay_buffer.h"

#include "protocol/event_line.h"

namespace zuvo::host {

void ReplayBuffer::add(json::Value line) {
  auto seq = protocol::event_line_seq(line);
  if (seq == 0 || count_ == max_events) return;
  ++count_;
  auto stream = DeltaStream::of(line);
  if (stream && !stretches_.empty()) {
    auto& last = stretches_.back();
    if (last.stream == stream && last.last_seq() + 1 == seq) {
      auto& text = stream->text_in(last.line);
      // Noted before appending: "ab", "cd", "e" numbered 5 to 7 give starts 2 and 4.
      last.later_starts.push_back(text.size());
      text.append(stream->text_in(line));
      return;
    }
  }
  stretches_.push_back({.line = std::move(line), .stream = std::move(stream), .first_seq = seq});
}

std::vector<json::Value> ReplayBuffer::after(std::uint64_t seq) const {
  std::vector<json::Value> lines;
  for (const auto& stretch : stretches_) {
    if (stretch.last_seq() <= seq) continue;
    auto& line = lines.emplace_back(stretch.line);
    line.get_object()["seq"] = json::to_value(stretch.last_seq());
    // With those pieces, after(5) erases two characters and leaves "cde". A line that is no delta
    // never gets here, since its first and last numbers are equal.
    if (seq >= stretch.first_seq)
      stretch.stream->text_in(line).erase(0, stretch.later_starts[seq - stretch.first_seq]);
  }
  return lines;
}

}  // namespace zuvo::host
