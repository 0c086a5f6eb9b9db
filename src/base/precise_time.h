// A moment of the wall clock, written without losing any of its precision.
#pragma once

#include <chrono>
#include <string>

namespace zuvo {

// RFC 3339 in UTC, with the fewest of 0, 3, 6 or 9 decimals that are exact: "2025-03-01T09:15:02.120+00:00".
std::string format_precise_time(std::chrono::system_clock::time_point moment);

}  // namespace zuvo
