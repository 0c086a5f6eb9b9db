#include "os/child_watch.h"

#include <csignal>

#include "base/text.h"
#include "os/file.h"
#include "os/pipe.h"
#include "os/process.h"
#include "os/process_table.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using namespace zuvo::testing;

// A child, a job of its own and a process in a session of its own, each writing its id. Then a child that has
// ended, as a shell does when its terminal hangs up, and left a job in its session.
[[noreturn]] void start_children_and_die(const Path& folder, const Path& ids) {
  auto watch = ChildWatch::install(folder);
  if (!watch) std::_Exit(2);
  auto script = fmt::format(
      "echo $$ > {0}.1; sleep 1000 & echo $! > {0}.2; setsid sleep 1000 & echo $! > {0}.3; echo ready; wait",
      ids.string());
  auto child = Process::spawn({.program = "sh", .args = {"-c", script}}, {.input = Stream::Null});
  if (!child) std::_Exit(3);
  LineReader(child->output).next({});
  auto ended = Process::spawn(
      {.program = "sh", .args = {"-c", fmt::format("sleep 1000 & echo $! > {}.4", ids.string())}},
      {.input = Stream::Null});
  if (!ended || !wait_until_readable(ended->exit_descriptor(), Cancel())) std::_Exit(4);
  std::raise(SIGKILL);
  std::unreachable();
}

bool ends_in_time(int pid) {
  auto exit = open_exit_descriptor(pid);
  if (!exit) return true;
  auto patience = Cancel().with_timeout(60s);
  wait_until_readable(*exit, patience);
  return !patience.cancelled();
}

TEST(ChildWatchDeathTest, NoChildOfAKilledProcessOutlivesIt) {
  TempDir data;
  auto ids = data / "id";
  ASSERT_EXIT(start_children_and_die(data / "children", ids), ::testing::KilledBySignal(SIGKILL), "");
  for (auto suffix : {".1", ".2", ".3", ".4"}) {
    auto pid = text::parse_number<int>(text::trim(data.read("id" + std::string(suffix)))).value();
    EXPECT_TRUE(ends_in_time(pid)) << suffix;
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
