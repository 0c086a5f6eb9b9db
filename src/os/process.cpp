#include "os/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "base/scope_exit.h"
#include "os/child_watch.h"
#include "os/own_process.h"
#include "os/process_table.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

// The null-terminated array of C strings that exec takes.
class StringArray {
 public:
  Result<> add(std::string text) {
    if (text.contains('\0')) return fail(Error{"nul byte found in provided data", EINVAL});
    pointers_.back() = strings_.emplace_back(std::move(text)).data();
    pointers_.push_back(nullptr);
    return {};
  }

  char* const* get() const { return pointers_.data(); }

 private:
  std::deque<std::string> strings_;
  std::vector<char*> pointers_{nullptr};
};

Result<Path> locate_program(const Command& command) {
  if (command.program.contains('/')) return Path(command.program);
  bool has_own_path = command.env && command.env->contains("PATH");
  auto found =
      has_own_path ? find_program(command.program, command.env->at("PATH")) : find_program(command.program);
  if (!found) return fail(Error::from_errno(ENOENT));
  return *found;
}

// Gathers what the child's streams are to be, then starts it.
class Launcher {
 public:
  Launcher() { ::posix_spawn_file_actions_init(&actions_); }
  Launcher(const Launcher&) = delete;
  ~Launcher() { ::posix_spawn_file_actions_destroy(&actions_); }

  void open(int target, const char* path) {
    ::posix_spawn_file_actions_addopen(&actions_, target, path, O_RDWR, 0);
  }
  void duplicate(int source, int target) { ::posix_spawn_file_actions_adddup2(&actions_, source, target); }

  // Gives our end of the stream, when it is a pipe.
  Result<Pipe> connect(int target, Stream stream) {
    if (stream == Stream::Pipe) return connect_pipe(target);
    if (stream == Stream::Null) open(target, "/dev/null");
    if (stream == Stream::Output) duplicate(STDOUT_FILENO, target);
    return Pipe();
  }

  Result<int> launch(const Command& command) {
    auto program = TRY(locate_program(command));
    StringArray arguments;
    TRY(arguments.add(command.program));
    for (const auto& argument : command.args) TRY(arguments.add(argument));
    StringArray variables;
    if (command.env) {
      for (const auto& [name, value] : *command.env) TRY(variables.add(fmt::format("{}={}", name, value)));
    }
    if (!command.cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, TRY(c_path(command.cwd)));
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ScopeExit destroy([&] { ::posix_spawnattr_destroy(&attributes); });
    ask_for_fresh_session(attributes);

    pid_t pid = 0;
    int failure = ::posix_spawn(&pid, program.c_str(), &actions_, &attributes, arguments.get(),
                                command.env ? variables.get() : environ);
    if (failure != 0) return fail(Error::from_errno(failure));
    give_back_open_file_limit(pid);
    return pid;
  }

 private:
  // Ignored and blocked signals survive exec, and `yes | head` depends on SIGPIPE.
  static void ask_for_fresh_session(posix_spawnattr_t& attributes) {
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  Result<Pipe> connect_pipe(int target) {
    // Writing to a child that has gone must be an error, not the end of this process.
    [[maybe_unused]] static const auto previous_handler = std::signal(SIGPIPE, SIG_IGN);

    int ends[2];
    TRY(system_action([&] { return ::pipe2(ends, O_CLOEXEC); }));
    Descriptor ours(ends[0]);
    Descriptor theirs(ends[1]);
    if (target == STDIN_FILENO) std::swap(ours, theirs);
    duplicate(theirs.get(), target);
    child_ends_.push_back(std::move(theirs));
    return Pipe(std::move(ours));
  }

  posix_spawn_file_actions_t actions_;
  std::vector<Descriptor> child_ends_;
};

void reap(int pid) {
  if (system_call([&] { return ::waitpid(pid, nullptr, 0); })) ChildWatch::reaped(pid);
}

void reap_when_it_ends(int pid) {
  std::thread(reap, pid).detach();
}

}  // namespace

Result<Process> Process::adopt(int pid) {
  auto exit_descriptor = open_exit_descriptor(pid);
  if (exit_descriptor) {
    ChildWatch::started(pid);
    return Process(pid, *std::move(exit_descriptor));
  }
  ::kill(-pid, SIGKILL);
  reap(pid);
  return fail(exit_descriptor.error());
}

Result<Process> Process::spawn(const Command& command, Streams streams) {
  Launcher launcher;
  auto input = TRY(launcher.connect(STDIN_FILENO, streams.input));
  auto output = TRY(launcher.connect(STDOUT_FILENO, streams.output));
  auto errors = TRY(launcher.connect(STDERR_FILENO, streams.errors));
  auto process = TRY(adopt(TRY(launcher.launch(command))));
  process.input = std::move(input);
  process.output = std::move(output);
  process.errors = std::move(errors);
  return process;
}

Result<Process> Process::spawn_on_terminal(const Command& command, const Path& device) {
  // The first terminal that the leader of a new session opens becomes its controlling terminal.
  Launcher launcher;
  launcher.open(STDIN_FILENO, device.c_str());
  launcher.duplicate(STDIN_FILENO, STDOUT_FILENO);
  launcher.duplicate(STDIN_FILENO, STDERR_FILENO);
  return adopt(TRY(launcher.launch(command)));
}

Process::~Process() {
  if (!exit_descriptor_) return;
  if (!try_wait()) kill_tree();
  // A child that is stuck in the kernel, or has become another user, must not hold up its owner.
  auto reaped = ::waitpid(pid_, nullptr, WNOHANG);
  if (reaped == pid_) ChildWatch::reaped(pid_);
  if (reaped == 0) reap_when_it_ends(pid_);
}

std::optional<ExitStatus> Process::try_wait() const {
  siginfo_t info{};
  // A failure means that something else reaped the child, and its status is lost.
  if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return ExitStatus{};
  if (info.si_pid == 0) return std::nullopt;
  if (info.si_code == CLD_EXITED) return ExitStatus{.code = info.si_status};
  return ExitStatus{.signal = info.si_status};
}

std::optional<ExitStatus> Process::wait(const Cancel& cancel) const {
  if (auto status = try_wait()) return status;
  wait_until_readable(exit_descriptor_, cancel);
  return try_wait();
}

void Process::kill_tree() const {
  kill_process_tree(pid_);
}

Result<> spawn_detached(const Command& command) {
  Launcher launcher;
  for (int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) launcher.open(target, "/dev/null");
  reap_when_it_ends(TRY(launcher.launch(command)));
  return {};
}

}  // namespace zuvo::os
