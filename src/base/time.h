// The two clocks: a steady one for waiting and measuring, and the wall clock for records.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo {

using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = Clock::duration;

std::int64_t to_millis(Duration duration);
std::int64_t millis_since(Instant start);

// Since the Unix epoch, by the wall clock; 0 while the clock is set before 1970.
std::int64_t unix_seconds();
std::int64_t unix_millis();
std::int64_t unix_millis_at(std::chrono::system_clock::time_point moment);

// A moment in UTC, laid out by a strftime pattern.
std::string format_utc(std::int64_t unix_seconds, const char* pattern);

// "2026-03-01T12:30:05.250Z"
std::string format_rfc3339(std::int64_t unix_millis);

// Milliseconds since the epoch. Takes any fraction, and "Z" or a numeric offset.
std::optional<std::int64_t> parse_rfc3339(std::string_view text);

}  // namespace zuvo
