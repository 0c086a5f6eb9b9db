// Turns the conventions of system calls into Results. For the sources of this library.
#pragma once

#include <cerrno>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::os {

// Repeats `call` while a signal interrupts it. A negative return is a failure, described by errno.
template <class Call>
auto system_call(Call&& call) -> Result<decltype(call())> {
  while (true) {
    auto returned = call();
    if (returned >= 0) return returned;
    if (errno != EINTR) return fail(Error::from_errno(errno));
  }
}

// The same for a call whose value says nothing more than that it worked.
template <class Call>
Result<> system_action(Call&& call) {
  TRY(system_call(call));
  return {};
}

// The system would read a path only up to its first NUL, and so act on another file than the one named.
inline Result<const char*> c_path(const Path& path) {
  if (path.native().contains('\0')) return fail(Error{"file name contained an unexpected NUL byte", EINVAL});
  return path.c_str();
}

}  // namespace zuvo::os
