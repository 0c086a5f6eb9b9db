#include "os/child_watch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "base/text.h"
#include "os/file.h"
#include "os/pipe.h"
#include "os/process.h"
#include "os/process_table.h"
#include "support/result.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;

// Runs a shell in a session of its own that leaves a job and exits, and notes it only once it has ended: a
// shell that starts `server &` often ends before the thread that started it goes on.
void note_after_it_ended(const std::string& script) {
  int pid = ::fork();
  if (pid == 0) {
    // Its job must hold none of the test's pipes, or the test would wait for it.
    int null = ::open("/dev/null", O_RDWR);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO}) ::dup2(null, stream);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    ::setsid();
    ::execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
    std::_Exit(127);
  }
  siginfo_t info{};
  if (pid < 0 || ::waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0) std::_Exit(5);
  ChildWatch::started(pid);
}

// Says on standard error, as "<name> <pid>": a child, a job of its own and a process in a session of its own;
// a child that has ended, as a shell does when its terminal hangs up, and left a job in its session; and one
// that had ended before it was noted.
[[noreturn]] void start_children_and_die(const Path& folder) {
  auto watch = ChildWatch::install(folder);
  if (!watch) std::_Exit(2);
  Streams streams{.input = Stream::Null, .errors = Stream::Inherit};
  auto child = Process::spawn(
      {.program = "sh",
       .args = {"-c",
                "echo child $$ >&2; sleep 1000 & echo job $! >&2; setsid sleep 1000 & echo session $! >&2; "
                "echo ready; wait"}},
      streams);
  if (!child) std::_Exit(3);
  LineReader(child->output).next({});
  auto ended = Process::spawn({.program = "sh", .args = {"-c", "sleep 1000 & echo ended $! >&2"}}, streams);
  if (!ended || !wait_until_readable(ended->exit_descriptor(), Cancel())) std::_Exit(4);
  note_after_it_ended("sleep 1000 & echo ended-unnoted $! >&2");
  std::raise(SIGKILL);
  std::unreachable();
}

// A survivor is ended here, so that a failure leaves nothing behind.
bool ends_in_time(int pid) {
  auto exit = open_exit_descriptor(pid);
  if (!exit) return true;
  auto patience = Cancel().with_timeout(60s);
  wait_until_readable(*exit, patience);
  if (patience.cancelled()) kill_process_tree(pid);
  return !patience.cancelled();
}

TEST(ChildWatchDeathTest, NoChildOfAKilledProcessOutlivesIt) {
  // A watchdog must be forked before any thread starts, or it may inherit a lock that a thread held: the
  // process that dies starts afresh rather than as a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir data;
  // The dying process's own scratch folders then lie in this one, which outlives it.
  ScopedEnv scratch("TMPDIR", data.path().string());
  std::string said;
  ASSERT_EXIT(start_children_and_die(data / "children"), ::testing::KilledBySignal(SIGKILL),
              ::testing::Truly([&](const std::string& errors) {
                said = errors;
                return true;
              }));
  std::map<std::string, int> pids;
  for (auto line : text::lines(said)) {
    auto fields = text::split(line, " ");
    if (fields.size() == 2) pids[std::string(fields[0])] = text::parse_number<int>(fields[1]).value_or(0);
  }
  for (auto name : {"child", "job", "session", "ended", "ended-unnoted"}) {
    ASSERT_GT(pids[name], 0) << name << " in " << said;
    EXPECT_TRUE(ends_in_time(pids[name])) << name;
  }
}

TEST(ChildWatch, TheNextStartEndsASurvivorAndSparesAReusedId) {
  TempDir data;
  auto survivor = must(Process::spawn({.program = "sleep", .args = {"1000"}}));
  auto stranger = must(Process::spawn({.program = "sleep", .args = {"1000"}}));
  auto file = data / "12345-0";
  must(write_file(file, fmt::format("started {0} {1}\nstarted 99999999 0\nstarted {2} {3}\nstarted 7 0\n"
                                    "reaped 7\n",
                                    survivor.pid(), *process_start_time(survivor.pid()), stranger.pid(),
                                    *process_start_time(stranger.pid()) - 11'000)));

  auto sweep = end_listed_children(file);
  EXPECT_EQ(sweep.ended, 1);
  EXPECT_EQ(sweep.reused, 1);
  EXPECT_TRUE(survivor.try_wait());
  EXPECT_FALSE(stranger.try_wait());
  EXPECT_FALSE(name_is_taken(file));
}

}  // namespace
}  // namespace zuvo::os
