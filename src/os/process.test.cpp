/*
 * Runs real child processes, mostly shell scripts, through run, communicate and Process, and
 * compares their output, exit status and traces in /proc with what is expected. Tests that alter
 * limits or the environment do so inside EXPECT_EXIT, whose statement runs in a separate process
 * and reports its verdict as exit code 0 or 1.
 */
#include "os/process.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "base/text.h"
#include "os/environment.h"
#include "os/own_process.h"
#include "os/process_table.h"
#include "os/run.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;

Command sh(std::string script) {
  return {.program = "sh", .args = {"-c", std::move(script)}};
}

TEST(Run, FeedsAndDrainsMoreThanAPipeHolds) {
  std::string input(1'000'000, 'x');
  // tee stops reading its input once either of its outputs is full, so the input must be written
  // while both are drained, or parent and child would wait for each other.
  auto ran = must(run(sh("tee /dev/stderr; exit 3"), {}, {.input = input}));
  EXPECT_EQ(ran.status, ExitStatus{.code = 3});
  EXPECT_TRUE(ran.output == input && ran.errors == input);

  // echo exits without reading, so a write that fails must not fail the run. Of the seven bytes it
  // prints, the limit keeps two.
  auto cut = must(run(sh("echo unread"), {}, {.input = input, .limit = 2}));
  EXPECT_EQ(cut.output, "un");
  EXPECT_TRUE(cut.truncated);
}

TEST(Run, AChildGetsOnlyWhatItIsGiven) {
  TempDir dir;
  Descriptor inheritable(::open("/dev/null", O_RDONLY));
  auto command = sh(fmt::format("pwd; echo $A$HOME; test ! -e /proc/$$/fd/{}", inheritable.get()));
  command.env = Environment{{"A", "1"}};
  command.cwd = dir.path();
  auto ran = must(run(command));
  EXPECT_EQ(ran.output, dir.path().string() + "\n1\n");
  EXPECT_TRUE(ran.status.success());
  // Connecting a pipe makes this process ignore SIGPIPE, and ignored signals pass through exec.
  // The shell dies of it only because the child restores the default first.
  EXPECT_EQ(must(run(sh("kill -PIPE $$"))).status, ExitStatus{.signal = SIGPIPE});
}

TEST(Run, AFailureToStartIsTheSystemsError) {
  auto dir = TempDir().file("plain");
  EXPECT_THAT(run({.program = "no-such-program"}), FailsWith("No such file or directory (os error 2)"));
  EXPECT_THAT(run({.program = dir / "plain"}), FailsWith("Permission denied (os error 13)"));
  EXPECT_THAT(run({.program = "true", .cwd = dir / "absent"}),
              FailsWith("No such file or directory (os error 2)"));
}

// In a process of its own, as raising the limit is for the whole process and for good.
// A limit that passes while what the child left behind still holds its pipes is not the child's.
TEST(Run, AChildThatExitedKeepsItsStatusWhenTheTokenEndsAsItsPipesAreRead) {
  auto process = must(Process::spawn(
      // What the child leaves behind speaks only once the child has ended.
      sh("p=$$; (until grep -q '^[0-9]* (.*) Z' /proc/$p/stat; do sleep 0.01; done;"
         " sh -c 'echo $$ >&2; exec sleep 1000') & exit 4"),
      {.input = Stream::Null}));
  Cancel cancel;
  std::string pid;
  // The bytes come only after the child has exited, so by the end of the round that delivers them
  // the exit is noted and the lingering time has begun. The next round then finds the token ended.
  // An hour is long enough not to run out first.
  Exchange exchange{.on_errors =
                        [&](std::string_view bytes) {
                          pid += bytes;
                          cancel.cancel();
                        },
                    .linger = 1h};
  EXPECT_EQ(must(communicate(process, exchange, cancel)), ExitStatus{.code = 4});
  EXPECT_FALSE(process_is_running(text::parse_number<int>(text::trim(pid)).value()));
}

TEST(RunDeathTest, AChildStartsWithTheLimitOfOpenFilesThatThisProcessWasGiven) {
  // With a hard limit of 4096 the soft one becomes 511, which leaves room to raise it. The shell
  // must still print 511 afterwards.
  EXPECT_EXIT(
      {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 512) - 1;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        raise_open_file_limit();
        auto ran = run(sh("ulimit -n"));
        std::exit(ran && ran->output == fmt::format("{}\n", limit.rlim_cur) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// In a process of its own, as the environment is the whole process's.
TEST(RunDeathTest, AVariableSetForLibrariesReachesNoCommand) {
  EXPECT_EXIT(
      {
        ::setenv("ZUVO_TEST_USERS", "mine", 1);
        set_for_libraries("ZUVO_TEST_USERS", "theirs");
        set_for_libraries("ZUVO_TEST_LIBRARIES", "only");
        bool seen_here = env("ZUVO_TEST_LIBRARIES") == "only" && env("ZUVO_TEST_USERS") == "mine";
        bool hidden = !current_environment().contains("ZUVO_TEST_LIBRARIES") &&
                      current_environment().contains("ZUVO_TEST_USERS");
        auto ran = run(sh("echo \"$ZUVO_TEST_USERS,$ZUVO_TEST_LIBRARIES\""));
        std::exit(seen_here && hidden && ran && ran->output == "mine,\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Process, ACancelWakesEveryKindOfWait) {
  auto process = must(Process::spawn(sh("sleep 1000")));
  auto soon = [] { return Cancel().with_timeout(10ms); };
  char byte[1];
  EXPECT_EQ(process.wait(soon()), std::nullopt);
  EXPECT_EQ(process.output.read(byte, soon()).error().os_code, ETIMEDOUT);
  EXPECT_EQ(process.input.write(std::string(1'000'000, 'x'), soon()).error().os_code, ETIMEDOUT);
}

TEST(Process, EndsJobsOrphansAndNewSessionsWithIt) {
  std::vector<int> pids;
  {
    // Each sleep gets away from bash differently: setsid starts a new session, set -m gives a job
    // its own group, and the subshell exits and orphans its child. The final wait keeps bash
    // running, as the destructor ends the tree only of a child that still runs.
    auto process = must(Process::spawn({.program = "bash", .args = {"-c", R"(
      setsid sh -c 'echo $$; exec sleep 1000' &
      set -m
      sleep 1000 & echo $!
      (sleep 1000 & echo $!)
      wait)"}}));
    LineReader lines(process.output);
    while (pids.size() < 3) pids.push_back(text::parse_number<int>(lines.next({}).value()).value());
    for (int pid : pids) EXPECT_TRUE(process_is_running(pid));
  }
  // A killed process that waits to be reaped counts as not running, so the result does not hang on
  // when the orphans are reaped.
  for (int pid : pids) EXPECT_FALSE(process_is_running(pid));
}

TEST(ProcessTable, KnowsWhenAProcessStarted) {
  auto before = unix_millis();
  auto process = must(Process::spawn(sh("read line")));
  auto started = process_start_time(process.pid()).value();
  EXPECT_TRUE(started > before - 1000 && started < unix_millis() + 1000);
  process.input.close();
  // This wait does not reap the child, so its /proc entry stays: process_start_time passes over
  // it, while child_start_time can still read it.
  process.wait({});
  EXPECT_EQ(process_start_time(process.pid()), std::nullopt);
  EXPECT_LT(std::abs(child_start_time(process.pid()).value() - started), 1000);
}

}  // namespace
}  // namespace zuvo::os
