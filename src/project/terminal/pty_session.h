// One shell on a pseudo-terminal. Any thread may call it. After the shell has ended the session stays
// readable; destroying a session whose shell still runs ends that.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/task/semaphore.h"
#include "base/task/task_group.h"
#include "os/pseudo_terminal.h"
#include "project/sandbox/shell.h"
#include "project/terminal/pty_error.h"
#include "project/terminal/terminal_output.h"
#include "project/terminal/terminal_registry.h"
#include "protocol/terminal.h"

namespace zuvo::terminal {

struct PtySpawnSpec {
  std::string workspace_id;
  Path cwd;
  sandbox::ShellSpec shell;
  os::Environment env;  // the shell's whole environment: see sandbox::pty_child_env
  os::TerminalSize size;
  std::optional<std::string> owner;    // the id of the agent's run; absent for the user's own terminal
  std::optional<std::string> title;    // absent or blank: the shell's name
  std::optional<std::string> command;  // only for display
};

inline bool is_running(const protocol::PtySessionStatus& status) {
  return std::holds_alternative<protocol::PtyRunning>(status);
}

class PtySession {
 public:
  // `viewer`, if given, gets the output from its first byte. `registry` may be null.
  static PtyResult<std::shared_ptr<PtySession>> start(const PtySpawnSpec& spec,
                                                      std::shared_ptr<TerminalRegistry> registry,
                                                      const PtyViewer* viewer);
  ~PtySession();

  const std::string& id() const { return id_; }
  protocol::PtySessionInfo info() const;

  // Types the bytes. Waits while the terminal's input is full.
  PtyResult<> write(std::string_view bytes, const Cancel& cancel);
  PtyResult<> resize(os::TerminalSize size);

  // Gives the scrollback. The viewer then gets exactly the bytes that follow it, and the last frame.
  OutputSlice attach(const PtyViewer& viewer) { return output_.attach(viewer); }
  const TerminalOutput& output() const { return output_; }

  // Waits until the end has been recorded, which is after the last output. False if the token ended first.
  bool wait(const Cancel& cancel) const;

  // Ends the process tree of a running shell, and returns when that is recorded. A tree that outlasts
  // `grace` is ended once more, and two seconds later given up.
  void stop(Duration grace);

 private:
  PtySession(std::string id, const PtySpawnSpec& spec, os::PseudoTerminal terminal, os::Process shell,
             std::shared_ptr<TerminalRegistry> registry);

  PtyResult<> start_threads();
  void read_output(const os::PseudoTerminal& terminal);
  void await_exit(const os::Process& shell);
  void record_exit(std::optional<int> code);
  void end_shell(const os::Process& shell, Duration grace);

  const std::string id_;
  const std::shared_ptr<TerminalRegistry> registry_;
  TerminalOutput output_;
  FairLock input_lock_;
  std::atomic<bool> stop_requested_ = false;
  std::once_flag exit_recorded_;
  Cancel hung_up_;       // the terminal is closed
  Cancel output_ended_;  // the reader has finished
  Cancel ended_;

  mutable std::mutex mutex_;
  protocol::PtySessionInfo info_;
  std::shared_ptr<const os::PseudoTerminal> terminal_;  // null after a stop
  std::shared_ptr<const os::Process> shell_;            // null once its end is recorded

  TaskGroup threads_;
};

}  // namespace zuvo::terminal
