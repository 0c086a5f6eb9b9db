// Child processes. Each starts in a session of its own, so it has no terminal to prompt on, and everything
// that it starts can be found and ended. It inherits no descriptor but its three streams.
//
// To run a program to its end, see os/run.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/task/cancel.h"
#include "os/environment.h"
#include "os/path.h"
#include "os/pipe.h"

namespace zuvo::os {

struct Command {
  std::string program;  // a path, or a name to look for in the child's PATH (in ours, if it has none)
  std::vector<std::string> args;
  std::optional<Environment> env;  // the child's whole environment; absent: that of this process
  Path cwd;                        // empty: that of this process
};

enum class Stream {
  Null,
  Pipe,
  Inherit,
  Output,  // for `errors` only: wherever the output goes
};

struct Streams {
  Stream input = Stream::Pipe;
  Stream output = Stream::Pipe;
  Stream errors = Stream::Pipe;
};

struct ExitStatus {
  std::optional<int> code;  // absent when a signal ended the process
  int signal = 0;

  bool success() const { return code == 0; }
  // The code as a shell reports it: 128 and the number of the signal, if there was one.
  int shell_code() const { return code.value_or(128 + signal); }

  bool operator==(const ExitStatus&) const = default;
};

// The const members may be called from several threads at once. The child is reaped only by the
// destructor, so its id stays its own and kill_tree is safe after it has exited.
class Process {
 public:
  // A program that cannot be started fails here, with the system's error.
  static Result<Process> spawn(const Command& command, Streams streams = {});

  // With the device as its controlling terminal and its three streams. See os/pseudo_terminal.h.
  static Result<Process> spawn_on_terminal(const Command& command, const Path& device);

  Process(Process&&) = default;
  Process& operator=(Process&&) = delete;

  // Ends the tree of a child that still runs. What a finished child left behind is left alone.
  ~Process();

  int pid() const { return pid_; }

  // Nothing if the token ended first, or if the child still runs.
  std::optional<ExitStatus> wait(const Cancel& cancel) const;
  std::optional<ExitStatus> try_wait() const;

  // Readable once the child has exited.
  const Descriptor& exit_descriptor() const { return exit_descriptor_; }

  // Ends the child and all that it started, and returns when they are gone.
  void kill_tree() const;

  // Open for the streams that were asked for as pipes.
  Pipe input;
  Pipe output;
  Pipe errors;

 private:
  Process(int pid, Descriptor exit_descriptor) : pid_(pid), exit_descriptor_(std::move(exit_descriptor)) {}
  static Result<Process> adopt(int pid);

  int pid_;
  Descriptor exit_descriptor_;
};

// Starts a program that is to live on by itself, such as the user's browser.
Result<> spawn_detached(const Command& command);

}  // namespace zuvo::os
