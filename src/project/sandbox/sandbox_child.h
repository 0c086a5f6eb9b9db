// A long-lived child, such as a tool server, whose input and output are the caller's to use and whose
// standard error is drained into a bounded capture. Any thread may call it. Its process tree ends with it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "base/task/task_group.h"
#include "os/process.h"
#include "project/sandbox/output_capture.h"

namespace zuvo::sandbox {

// Starts the program, as found on the application's own PATH, with three pipes and with no variables but
// those that the command names.
Result<os::Process> sandbox_spawn(os::Command command);

class SandboxChild {
 public:
  static Result<std::unique_ptr<SandboxChild>> spawn(const os::Command& command, std::size_t stderr_limit);
  ~SandboxChild() { kill(); }

  int pid() const { return process_.pid(); }
  os::Pipe& input() { return process_.input; }
  const os::Pipe& output() const { return process_.output; }

  // Its standard error so far; once it has exited, all of it.
  std::string errors();

  // Nothing if the token ended first.
  std::optional<os::ExitStatus> wait(const Cancel& cancel) const { return process_.wait(cancel); }
  bool has_exited() const { return process_.try_wait().has_value(); }
  void kill() const { process_.kill_tree(); }

 private:
  SandboxChild(os::Process process, std::size_t stderr_limit);
  void drain_errors();

  os::Process process_;
  std::mutex mutex_;
  OutputCapture errors_;
  TaskGroup reader_;
};

}  // namespace zuvo::sandbox
