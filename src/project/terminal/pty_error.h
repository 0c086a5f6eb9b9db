// The ways in which an operation on a terminal fails.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zuvo::terminal {

struct PtyError {
  enum class Kind { NoShell, NotFound, LimitReached, ReadOnly, InvalidRegex, Io, Backend, InvalidSize };

  static PtyError no_shell(const Error& cause) {
    return {Kind::NoShell, "no shell available: " + cause.message};
  }
  static PtyError not_found() { return {Kind::NotFound, "session not found"}; }
  static PtyError read_only() { return {Kind::ReadOnly, "the process has ended; the session is read-only"}; }
  static PtyError invalid_regex(const Error& cause) {
    return {Kind::InvalidRegex, "invalid regex: " + cause.message};
  }
  static PtyError io(const Error& cause) { return {Kind::Io, "IO error: " + cause.message}; }
  static PtyError backend(const Error& cause) {
    return {Kind::Backend, "PTY backend error: " + cause.message};
  }
  static PtyError invalid_size() {
    return {Kind::InvalidSize, "invalid size: cols and rows must both be non-zero"};
  }
  static PtyError limit_reached(std::size_t limit, std::string_view owner_kind) {
    return {Kind::LimitReached,
            fmt::format("workspace already has the maximum of {} running {} terminal sessions", limit,
                        owner_kind)};
  }

  Kind kind;
  std::string message;
};

template <class T = void>
using PtyResult = Result<T, PtyError>;

}  // namespace zuvo::terminal
