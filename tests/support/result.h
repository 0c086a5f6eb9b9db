// Checking a Result in a test.
#pragma once

#include <gmock/gmock.h>

#include <source_location>
#include <stdexcept>

#include "base/result.h"

namespace zuvo {

inline void PrintTo(const Error& error, std::ostream* out) {
  *out << '"' << error.message << '"';
}

namespace testing {

// An error's message, from a `message` member or function; else GoogleTest's own printing.
template <class E>
std::string describe_error(const E& error) {
  if constexpr (requires { std::string(error.message()); }) {
    return std::string(error.message());
  } else if constexpr (requires { std::string(error.message); }) {
    return std::string(error.message);
  } else if constexpr (std::is_convertible_v<E, std::string>) {
    return error;
  } else {
    return ::testing::PrintToString(error);
  }
}

// The value of a Result that has to succeed; otherwise the test ends with the error.
template <class T, class E>
T must(Result<T, E> result, std::source_location where = std::source_location::current()) {
  if (!result)
    throw std::runtime_error(
        fmt::format("{}:{}: {}", where.file_name(), where.line(), describe_error(result.error())));
  return detail::take_value(std::move(result));
}

// EXPECT_THAT(result, FailsWith("the whole message")), or with a matcher such as HasSubstr.
MATCHER_P(FailsWith, message, "fails with " + ::testing::DescribeMatcher<std::string>(message)) {
  *result_listener << (arg ? "which succeeded" : "which failed with: " + describe_error(arg.error()));
  return !arg && ::testing::Value(describe_error(arg.error()), message);
}

}  // namespace testing
}  // namespace zuvo
