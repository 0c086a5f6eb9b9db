#include "os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// What the child does to its descriptors before it becomes the program, in order.
struct FileAction {
  enum Kind { Open, Duplicate } kind;
  int source = -1;
  int target = -1;
  const char* path = nullptr;
};

// Everything the child needs, made before it is started: between vfork and exec it may not allocate.
struct Launch {
  const char* program;
  char* const* arguments;
  char* const* variables;
  const char* directory;
  const std::vector<FileAction>& actions;
  const rlimit* open_file_limit;
};

// Runs in the child, which shares this process's memory until it execs: only calls that are safe there.
// The reason it failed is left in `failure`.
[[noreturn]] void become(const Launch& launch, volatile int& failure) {
  // Ignored and blocked signals survive exec, and `yes | head` depends on SIGPIPE.
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &fallback, nullptr);
  ::setsid();
  bool failed = false;
  for (const auto& action : launch.actions) {
    if (action.kind == FileAction::Open) {
      int opened = ::open(action.path, O_RDWR);
      failed = opened < 0;
      if (!failed && opened != action.target)
        failed = ::dup2(opened, action.target) < 0 || ::close(opened) < 0;
    } else if (action.source == action.target) {
      failed = ::fcntl(action.target, F_SETFD, 0) < 0;
    } else {
      failed = ::dup2(action.source, action.target) < 0;
    }
    if (failed) break;
  }
  if (!failed && launch.directory) failed = ::chdir(launch.directory) < 0;
  if (!failed) {
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (launch.open_file_limit) ::setrlimit(RLIMIT_NOFILE, launch.open_file_limit);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(launch.program, launch.arguments, launch.variables);
  }
  failure = errno;
  ::_exit(127);
}

// Gathers what the child's streams are to be, then starts it.
class Launcher {
 public:
  void open(int target, const char* path) {
    actions_.push_back({.kind = FileAction::Open, .target = target, .path = path});
  }
  void duplicate(int source, int target) {
    actions_.push_back({.kind = FileAction::Duplicate, .source = source, .target = target});
  }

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
    for (const auto& [name, value] : command.env ? *command.env : current_environment())
      TRY(variables.add(fmt::format("{}={}", name, value)));
    Launch launch{
        .program = program.c_str(),
        .arguments = arguments.get(),
        .variables = variables.get(),
        .directory = command.cwd.empty() ? nullptr : TRY(c_path(command.cwd)),
        .actions = actions_,
        .open_file_limit = started_open_file_limit(),
    };

    // With every signal blocked, no handler of this process can run in the child before it has put back
    // the default ones. The limit of open files is set in the child itself, so that the program never
    // runs with this process's own.
    sigset_t every_signal;
    sigset_t previous;
    ::sigfillset(&every_signal);
    ::pthread_sigmask(SIG_SETMASK, &every_signal, &previous);
    volatile int failure = 0;
    pid_t pid = ::vfork();
    if (pid == 0) become(launch, failure);
    int started = pid < 0 ? errno : 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) return fail(Error::from_errno(started));
    if (failure != 0) {
      system_call([&] { return ::waitpid(pid, nullptr, 0); });
      return fail(Error::from_errno(failure));
    }
    return pid;
  }

 private:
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

  std::vector<FileAction> actions_;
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
