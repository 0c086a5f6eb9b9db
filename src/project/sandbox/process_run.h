// Runs a command to its end on the calling thread, with a time limit and bounded output. A time-out or a
// cancel ends the command's whole process tree.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/process.h"
#include "project/sandbox/output_capture.h"

namespace zuvo::sandbox {

struct SandboxError {
  enum class Kind { TimedOut, Cancelled, Io };

  Kind kind;
  std::string message;  // "Execution timed out", "IO error: ..."
  int os_code = 0;
};

struct ProcessRunOptions {
  Duration timeout;
  std::size_t output_limit;  // for each stream

  // Where a stream that outgrows the limit is saved, as "<stem>.stdout.txt" or "<stem>.stderr.txt".
  std::optional<SpillTarget> spill;

  // Gets "stdout" or "stderr", and each piece of its text as it arrives. It must not wait.
  std::function<void(std::string_view stream, std::string_view text)> on_output;

  // How long to read on after the command has exited, when something that it started holds its output
  // open. Absent: until the time-out, which then ends that too.
  std::optional<Duration> linger;
};

struct ProcessOutput {
  int exit_code = 0;  // after a signal, 128 and its number
  CapturedText output;
  CapturedText errors;
};

// For the agent's commands. Their standard input is empty.
Result<ProcessOutput, SandboxError> sandbox_process_output(const os::Command& command,
                                                           const ProcessRunOptions& options,
                                                           const Cancel& cancel);

struct SandboxRunLimits {
  Duration time_limit;
  std::size_t stdout_limit;
  std::size_t stderr_limit;
};

struct SandboxRunOutput {
  std::optional<int> exit_code;  // absent after a time-out or a signal
  bool timed_out = false;
  std::string output;
  std::string errors;

  bool operator==(const SandboxRunOutput&) const = default;
};

// For hooks: feeds `input`, keeps what was printed before a time-out, and leaves nothing running. The
// command gets only the environment that it names. Fails when it cannot be started, or with ECANCELED.
Result<SandboxRunOutput> sandbox_run(const os::Command& command, std::string_view input,
                                     const SandboxRunLimits& limits, const Cancel& cancel);

}  // namespace zuvo::sandbox
