// Keeps every path that a tool or the interface names inside the workspace, after links are resolved, and
// carries out the operations that change files. A plain value, safe to use from any thread; the root is
// resolved afresh by each call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "os/file.h"

namespace zuvo::sandbox {

struct PathGuardError {
  enum class Kind { Message, Escaped, Io, Untrusted };

  PathGuardError(const Error& cause);  // NOLINT(google-explicit-constructor): lets TRY convert
  static PathGuardError invalid(std::string_view reason);
  static PathGuardError escaped();
  static PathGuardError untrusted();

  Kind kind;
  std::string message;  // as it is shown, with its prefix
  int os_code = 0;

 private:
  PathGuardError(Kind kind, std::string message) : kind(kind), message(std::move(message)) {}
};

template <class T = void>
using Guarded = Result<T, PathGuardError>;

struct GuardedFolder {
  Path folder;  // both canonical, so that one can be shown relative to the other
  Path root;
};

struct PathGuard {
  Path root;
  std::string workspace_id;
  bool read_only = false;  // the workspace is not trusted

  // A folder outside the workspace whose files `open` also gives, when they are named absolutely: the one
  // where long tool outputs are saved. Set it on the copy of the guard that one tool call gets.
  std::optional<Path> spill_read_scope;

  // The canonical path inside the root. Its last components need not exist.
  Guarded<Path> resolve(const Path& path) const;

  Guarded<os::File> open(const Path& path) const;
  Guarded<GuardedFolder> folder(const Path& path) const;

  // Creates or atomically replaces a file, with any missing folders. A replaced file keeps its mode.
  Guarded<> write(const Path& path, std::string_view bytes) const;

  // Neither overwrites. Copying reads through a link; moving and removing act on the link itself.
  Guarded<> copy(const Path& from, const Path& to) const;
  Guarded<> move(const Path& from, const Path& to) const;
  Guarded<> remove(const Path& path) const;
};

}  // namespace zuvo::sandbox
