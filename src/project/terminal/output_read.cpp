#include "project/terminal/output_read.h"

#include "base/regex.h"
#include "base/utf8.h"
#include "project/terminal/strip_ansi.h"

namespace zuvo::terminal {
namespace {

constexpr std::uint64_t default_read = 8 * 1024;
constexpr std::uint64_t largest_read = 1024 * 1024;
constexpr std::uint64_t searched_bytes = 256 * 1024;
constexpr std::uint64_t longest_wait_ms = 30'000;

// Keeps a flood of output from being searched again for every few bytes.
constexpr auto pause_between_searches = 20ms;

OutputRead look(const PtySession& session, const OutputReadOptions& options,
                const std::optional<Regex>& pattern) {
  // The status comes first: if it says that the shell has ended, what is read next is complete.
  OutputRead read{.status = session.info().status};
  auto limit = options.max_bytes == 0 ? default_read : std::min(options.max_bytes, largest_read);
  auto window = session.output().read(options.since, limit);
  read.from_cursor = window.slice.position;
  read.next_cursor = window.slice.end();
  read.oldest_cursor = window.oldest;
  read.end_cursor = window.end;
  read.dropped = options.since && *options.since < window.oldest;
  read.bytes = options.strip_ansi ? strip_ansi(window.slice.bytes) : std::move(window.slice.bytes);

  if (pattern) {
    // Output that came since the first read waits for the next look, or a match might be missing from
    // `bytes`.
    auto searched = session.output().read(options.since, searched_bytes).slice;
    auto seen =
        std::string_view(searched.bytes).substr(0, window.end - std::min(window.end, searched.position));
    read.matched = pattern->matches(utf8::lossy(strip_ansi(seen)));
  }
  return read;
}

}  // namespace

PtyResult<OutputRead> read_output(const PtySession& session, const OutputReadOptions& options,
                                  const Cancel& cancel) {
  std::optional<Regex> pattern;
  if (options.until_regex)
    pattern =
        TRY(map_error(Regex::compile(*options.until_regex, {.program_limit = until_regex_program_limit}),
                      PtyError::invalid_regex));

  auto waiting = cancel.with_timeout(std::chrono::milliseconds(std::min(options.wait_ms, longest_wait_ms)));
  while (true) {
    auto read = look(session, options, pattern);
    bool is_satisfied = read.matched.value_or(read.next_cursor > read.from_cursor);
    if (is_satisfied || !is_running(read.status) || options.wait_ms == 0) return read;
    if (waiting.cancelled()) {
      read.timed_out = waiting.timed_out();
      return read;
    }
    if (pattern) waiting.sleep_for(pause_between_searches);
    session.output().wait_beyond(read.end_cursor, waiting);
  }
}

}  // namespace zuvo::terminal
