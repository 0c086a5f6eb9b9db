// The value of a call that can fail, and the way to pass a failure on.
//
//   Result<std::string> first_line(const Path& path) {
//     auto text = TRY(os::read_text(path));
//     if (text.empty()) return fail("{} is empty", path.string());
//     return text.substr(0, text.find('\n'));
//   }
#pragma once

#include <expected>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace zuvo {

// A failure that callers only show or wrap. Modules whose callers tell failures apart define their own
// error type; giving it a constructor from `Error` lets TRY convert.
struct Error {
  std::string message;
  int os_code = 0;  // errno, when the system reported the failure

  // Reads as "No such file or directory (os error 2)". The page knows a missing file by that ending, and
  // tests/flows/interface_contract.test.cpp holds the two sides to it.
  static Error from_errno(int code);

  // The same failure with `prefix` in front of its message.
  Error prefixed(std::string_view prefix) const { return {std::string(prefix) + message, os_code}; }

  bool operator==(const Error&) const = default;
};

template <class T = void, class E = Error>
using Result = std::expected<T, E>;

// `return fail(...)` makes a failed Result, from an error value or from a message.
template <class E>
  requires(!std::is_convertible_v<E, std::string_view>)
std::unexpected<std::decay_t<E>> fail(E&& error) {
  return std::unexpected<std::decay_t<E>>(std::forward<E>(error));
}

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

template <class First, class... Rest>
std::unexpected<Error> fail(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
  return fail(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

// The result with its error replaced by `convert(error)`.
template <class T, class E, class Convert>
auto map_error(Result<T, E> result, Convert&& convert) -> Result<T, std::invoke_result_t<Convert, E>> {
  if (!result) return std::unexpected(std::forward<Convert>(convert)(std::move(result).error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return *std::move(result);
  }
}

// The result with `prefix` in front of its error's message.
template <class T>
Result<T> with_prefix(std::string_view prefix, Result<T> result) {
  if (!result) return fail(result.error().prefixed(prefix));
  return result;
}

namespace detail {

template <class T, class E>
T take_value(Result<T, E>&& result) {
  if constexpr (!std::is_void_v<T>) return *std::move(result);
}

}  // namespace detail
}  // namespace zuvo

// Gives the value of a Result, or returns its error from the enclosing function.
#define TRY(...)                                                    \
  ({                                                                \
    auto tried_ = (__VA_ARGS__);                                    \
    if (!tried_) return std::unexpected(std::move(tried_).error()); \
    ::zuvo::detail::take_value(std::move(tried_));                  \
  })
