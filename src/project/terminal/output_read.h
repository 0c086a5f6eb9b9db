// Reading a terminal's output the way an agent does: from a cursor, waiting for news or for a pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "project/terminal/pty_session.h"

namespace zuvo::terminal {

// The largest compiled program of an `until_regex`: a pattern is tested again on each look at the output.
inline constexpr std::int64_t until_regex_program_limit = 1 << 20;

struct OutputReadOptions {
  std::optional<std::uint64_t> since;  // absent: the newest bytes
  std::optional<std::string> until_regex;
  std::uint64_t max_bytes = 0;  // 0 means 8 KiB; at most 1 MiB
  std::uint64_t wait_ms = 0;    // at most 30 s
  bool strip_ansi = false;
};

struct OutputRead {
  std::string bytes;  // may begin or end inside a character
  protocol::PtySessionStatus status;
  std::uint64_t from_cursor = 0;
  std::uint64_t next_cursor = 0;  // as `since`, gives only newer output
  std::uint64_t oldest_cursor = 0;
  std::uint64_t end_cursor = 0;
  bool dropped = false;  // `since` lies before the scrollback
  bool timed_out = false;
  std::optional<bool> matched;  // present when a pattern was given
};

// Returns once there is output (or the pattern matches), the shell has ended, the wait is over or the token
// ends. Fails only on a bad pattern.
PtyResult<OutputRead> read_output(const PtySession& session, const OutputReadOptions& options,
                                  const Cancel& cancel);

}  // namespace zuvo::terminal
