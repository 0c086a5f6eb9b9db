// Running a child to its end on the calling thread, with no pipe ever left to fill up.
//
//   auto git = TRY(os::run({.program = "git", .args = {"status"}, .cwd = root}, cancel.with_timeout(30s)));
//   if (!git.status.success()) return fail(git.errors);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/process.h"

namespace zuvo::os {

struct Exchange {
  std::string_view input;                           // written, and then the child's input is closed
  std::function<void(std::string_view)> on_output;  // raw bytes, as they arrive
  std::function<void(std::string_view)> on_errors;

  // How long to go on reading once the child has exited, as something it started may hold the pipes open.
  // Absent: until they close.
  std::optional<Duration> linger;
};

// Serves whichever pipes the child has until it is done. When the token ends first, the whole tree is
// ended, even if the child itself has exited, and the failure is `interruption(cancel)`; but once the child
// has exited and its lingering time has begun, the tree is ended and its exit status is the result.
Result<ExitStatus> communicate(Process& process, const Exchange& exchange, const Cancel& cancel);

struct RunOptions {
  std::string_view input;
  std::size_t limit = SIZE_MAX;  // bytes kept from the start of each stream
  std::optional<Duration> linger = 2s;
};

struct RunOutput {
  ExitStatus status;
  std::string output;  // raw bytes
  std::string errors;
  bool truncated = false;
};

// Fails when the program cannot be started or the token ends. Any exit status is a result.
Result<RunOutput> run(const Command& command, const Cancel& cancel = {}, const RunOptions& options = {});

}  // namespace zuvo::os
