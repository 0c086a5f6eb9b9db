// The entry point of a fuzzer, for the one source file of each. That file defines fuzz(), and says with
// REQUIRE what has to hold for any input, besides that the sanitizers find nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/log.h"

#define REQUIRE(condition)                                                   \
  do {                                                                       \
    if (!(condition)) {                                                      \
      ::zuvo::log_line("{}:{}: broken: {}", __FILE__, __LINE__, #condition); \
      std::abort();                                                          \
    }                                                                        \
  } while (false)

namespace zuvo {

void fuzz(std::string_view bytes);

}  // namespace zuvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuvo::fuzz({reinterpret_cast<const char*>(data), size});
  return 0;
}
