/*
 * Joins the whole seconds in UTC to a nine-digit fraction that loses its trailing zeros in threes.
 */
#include "base/precise_time.h"

#include <fmt/format.h>

#include "base/time.h"

namespace zuvo {

std::string format_precise_time(std::chrono::system_clock::time_point moment) {
  // Rounding down keeps the fraction positive before 1970: -0.25 s splits into -1 s and .750.
  auto seconds = std::chrono::floor<std::chrono::seconds>(moment);
  auto fraction = fmt::format("{:09}", std::chrono::nanoseconds(moment - seconds).count());
  while (fraction.ends_with("000")) fraction.resize(fraction.size() - 3);
  return fmt::format("{}{}{}+00:00", format_utc(seconds.time_since_epoch().count(), "%Y-%m-%dT%H:%M:%S"),
                     fraction.empty() ? "" : ".", fraction);
}

}  // namespace zuvo
