/*
 * Sends each line with its break in one fwrite, so that lines from several threads stay whole.
 */
#include "base/log.h"

#include <cstdio>
#include <cstdlib>

namespace zuvo {

void log_line(std::string_view line) {
  auto whole = fmt::format("{}\n", line);
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}

void fatal(std::string_view reason) {
  log_line("fatal: {}", reason);
  std::abort();
}

}  // namespace zuvo
