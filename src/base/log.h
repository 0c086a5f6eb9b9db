// Standard error, for failures that cannot be reported anywhere else, and for what a user must be able to
// read even with no window or browser.
#pragma once

#include <string_view>

#include <fmt/format.h>

namespace zuvo {

// Writes one line, whole, from any thread.
void log_line(std::string_view line);

template <class First, class... Rest>
void log_line(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
  log_line(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

// For a mistake in the program itself, never for bad input.
[[noreturn]] void fatal(std::string_view reason);

}  // namespace zuvo
