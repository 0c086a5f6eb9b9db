// Server-sent events are valid text, and the same wherever the bytes were split.
#include "base/utf8.h"
#include "fuzz/fuzzer.h"
#include "net/sse.h"

namespace zuvo {
namespace {

std::vector<net::SseEvent> events_of(std::string_view bytes, std::size_t piece_size) {
  net::SseReader reader;
  std::vector<net::SseEvent> events;
  auto collect = [&] {
    while (auto event = reader.next()) events.push_back(*std::move(event));
  };
  // Empty input makes the first piece size 0, but the loop then never starts, so it can't run
  // forever.
  for (std::size_t at = 0; at < bytes.size(); at += piece_size) {
    reader.push(bytes.substr(at, piece_size));
    collect();
  }
  // The end of the input may complete an event, hence the second collect.
  reader.finish();
  collect();
  return events;
}

}  // namespace

void fuzz(std::string_view bytes) {
  auto events = events_of(bytes, bytes.size());
  for (const auto& event : events) REQUIRE(utf8::is_valid(event.name) && utf8::is_valid(event.data()));
  // Single bytes split every multi-byte character and line ending; sevens shift the cuts.
  for (std::size_t piece_size : {1, 7}) REQUIRE(events_of(bytes, piece_size) == events);
}

}  // namespace zuvo
