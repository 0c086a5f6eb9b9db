// A long-lived child that is spoken to in lines, such as an outside engine. Any thread may call it. Its
// process tree ends with it.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/task/channel.h"
#include "base/task/semaphore.h"
#include "base/task/task_group.h"
#include "os/process.h"

namespace zuvo::sandbox {

class SessionProcess {
 public:
  // The child gets no variables but those that the command names.
  static Result<std::unique_ptr<SessionProcess>> spawn(os::Command command);
  ~SessionProcess();

  int pid() const { return process_.pid(); }

  // Sends the text and a line feed. Lines from several threads never interleave.
  Result<> write_line(std::string_view text, const Cancel& cancel);

  // Also ends a write that is stuck. Later writes fail with "stdin closed".
  void close_stdin();

  // The next line of its output. Nothing at the end, or if the token ended first. A child that writes
  // faster than its lines are taken is held up.
  std::optional<std::string> read_line(const Cancel& cancel) { return lines_.receive(cancel); }

  // The last 40 lines of its standard error.
  std::string stderr_tail();

  // Gives the child a second and a half to end by itself, then ends its tree. Does not close its input.
  void close();

 private:
  explicit SessionProcess(os::Process process);
  void pump_stdout();
  void pump_stderr();

  os::Process process_;
  FairLock stdin_lock_;
  Cancel stdin_closed_;
  Channel<std::string> lines_;
  std::mutex tail_mutex_;
  std::deque<std::string> stderr_tail_;
  Cancel stderr_ended_;
  TaskGroup readers_;
};

}  // namespace zuvo::sandbox
