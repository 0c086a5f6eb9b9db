// The event lines of one run, kept for an interface that has missed some. A stretch of deltas is held as one
// line, so a long answer costs little more than its text. Not thread-safe.
#pragma once

#include "host/events/delta_stream.h"

namespace zuvo::host {

class ReplayBuffer {
 public:
  static constexpr std::size_t max_events = 200'000;

  // Lines come in rising order of `seq`. Those beyond the limit are not kept.
  void add(json::Value line);

  // What follows `seq`. Merged deltas carry the number of the last of them.
  std::vector<json::Value> after(std::uint64_t seq) const;

 private:
  struct Stretch {
    std::uint64_t last_seq() const { return first_seq + later_starts.size(); }

    json::Value line;
    std::optional<DeltaStream> stream;
    std::uint64_t first_seq = 0;
    std::vector<std::size_t> later_starts;  // where in the text each delta but the first begins
  };

  std::vector<Stretch> stretches_;
  std::size_t count_ = 0;
};

}  // namespace zuvo::host
