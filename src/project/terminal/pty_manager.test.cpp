/*
 * Runs real shells on pseudo-terminals and checks what viewers, the registry file and the process
 * table show of them. A test starts a script with `running`, waits for its output, types the next
 * key, and then compares frames, status or surviving processes. Several scripts halt at `read`, so
 * that the test decides when the rest runs. What would kill or cripple the test program itself,
 * SIGKILL or a seccomp filter, happens in the child of a death test.
 */
#include "project/terminal/pty_manager.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstdio>

#include "base/text.h"
#include "base/uuid.h"
#include "os/file.h"
#include "os/process_table.h"
#include "project/sandbox/child_environment.h"
#include "project/terminal/output_read.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::terminal {
namespace {

using namespace protocol;
using namespace zuvo::testing;
using ::testing::IsEmpty;

constexpr auto workspace = "11111111-1111-4111-8111-111111111111";

PtySpawnSpec running(std::string_view script) {
  return {.workspace_id = workspace,
          .cwd = "/",
          .shell = must(sandbox::pty_shell_command("/bin/bash", script)),
          .env = sandbox::pty_child_env("/", "1.0")};
}

// Waits up to 30 seconds for the pattern and returns the text read, without its escape sequences.
// A miss fails the test but does not end it, so the caller still gets a string.
std::string await_text(const PtySession& session, std::string pattern) {
  auto read = must(read_output(session, {.until_regex = pattern, .wait_ms = 30'000, .strip_ansi = true}, {}));
  EXPECT_EQ(read.matched, true) << pattern << " in " << read.bytes;
  return read.bytes;
}

// SIGKILL runs no destructor, so the manager can neither end its shell nor clear the registry
// line. The closing terminal hangs up the shell, which lives on because its script ignores HUP;
// `ready` shows that the trap is in place before the kill.
[[noreturn]] void crash_with_a_terminal_open(const Path& registry) {
  PtyManager manager;
  manager.attach_registry(registry);
  await_text(*must(manager.create(running("trap '' HUP; echo ready; sleep 1000"))), "ready");
  std::raise(SIGKILL);
  std::unreachable();
}

TEST(TerminalRegistryDeathTest, TheNextStartEndsASurvivingShellAndSparesAReusedId) {
  TempDir data;
  auto file = data / "pty-registry";
  ASSERT_EXIT(crash_with_a_terminal_open(file), ::testing::KilledBySignal(SIGKILL), "");
  auto survivor = registry_file_read(file).at(0).pid;
  ASSERT_TRUE(os::process_is_running(survivor));

  // Its line in the file gives a start 11 seconds earlier than the real one, so the pid must count
  // as reused and this process must outlive the sweep.
  auto stranger = must(os::Process::spawn({.program = "sleep", .args = {"1000"}}));
  std::uint32_t reused = stranger.pid();
  auto line = [](auto pid, std::int64_t started_at) {
    return fmt::format("{0}\t{0}\t{1}\t{1}\t{2}\t", workspace, pid, started_at);
  };
  // A line without its last tab and with a carriage return at the end is still read: 99999998 is
  // reported as gone. The entries whose pid is `junk` or -5 turn up in no list of the report.
  auto without_label = fmt::format("{0}\t{0}\t99999998\t99999998\t0\r", workspace);
  for (const auto& entry : {line("junk", 0), line(reused, *os::process_start_time(reused) - 11'000),
                            line(99999999, 0), without_label, line("-5", 0)})
    must(os::append_line(file, entry));

  EXPECT_EQ(terminal_orphans_reap(file),
            (PtySweepReport{.ended = {survivor}, .gone = {99999999, 99999998}, .reused = {reused}}));
  EXPECT_FALSE(os::process_is_running(survivor));
  EXPECT_TRUE(os::process_is_running(reused));
  EXPECT_EQ(data.read("pty-registry"), "");
}

TEST(TerminalRegistry, IsReplacedThroughOneTemporaryFileThatACrashMayLeave) {
  TempDir data;
  data.file("pty-registry.tmp", "left by a crash before its rename");
  TerminalRegistry registry(data / "pty-registry");
  registry.insert({.session_id = workspace, .workspace_id = workspace, .pid = 7, .group_pid = 7});
  EXPECT_EQ(data.read("pty-registry"), fmt::format("{0}\t{0}\t7\t7\t0\t\n", workspace));
  EXPECT_THAT(data.files(), ::testing::ElementsAre("pty-registry"));
}

TEST(TerminalRegistry, TheNextStartEndsAShellWhoseIdWasNotYetNoted) {
  TempDir data;
  auto file = data / "pty-registry";
  auto session_id = uuid_v7();
  auto environment = os::current_environment();
  // This variable is the only link from the registry line, whose pid is 0, to the two processes;
  // the stranger lacks it and must survive.
  environment[std::string(session_variable)] = session_id;
  auto shell = must(os::Process::spawn({.program = "sleep", .args = {"1000"}, .env = environment}));
  auto job = must(os::Process::spawn({.program = "sleep", .args = {"1000"}, .env = environment}));
  auto stranger = must(os::Process::spawn({.program = "sleep", .args = {"1000"}}));
  must(os::append_line(file, fmt::format("{}\t{}\t0\t0\t{}\t", session_id, workspace, unix_millis())));

  ::testing::internal::CaptureStderr();
  auto report = terminal_orphans_reap(file);
  // One terminal's shell and job are one group.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ended 1 orphaned terminal process group(s) from a previous run\n");
  EXPECT_THAT(report.ended, ::testing::UnorderedElementsAre(shell.pid(), job.pid()));
  EXPECT_FALSE(os::process_is_running(shell.pid()));
  EXPECT_FALSE(os::process_is_running(job.pid()));
  EXPECT_TRUE(os::process_is_running(stranger.pid()));
}

// `stty -echo` keeps the typed line feed out of the output, and `read go` holds back the second
// half until both viewers are attached. The whole output is 268,894 bytes, below the 524,288 that
// a viewer may lag behind, so nothing is dropped however slowly the frames are taken.
TEST(PtyManager, AViewerAttachingMidStreamGetsEachByteOnceAndThenTheEnd) {
  PtyManager manager;
  PtyViewer from_start, mid_stream;
  auto session =
      must(manager.create(running("stty -echo; seq 20000; read go; seq 20001 40000; exit 7"), &from_start));
  session->output().wait_beyond(0, {});
  auto scrollback = session->attach(mid_stream).bytes;
  must(session->write("\n", {}));

  std::string expected;
  for (int number = 1; number <= 40000; ++number) expected += fmt::format("{}\r\n", number);
  for (auto [viewer, seen] : {std::pair(&from_start, std::string()), std::pair(&mid_stream, scrollback)}) {
    auto frame = viewer->next({}).value();
    for (; std::holds_alternative<DataFrame>(frame); frame = viewer->next({}).value())
      seen += std::get<DataFrame>(frame).bytes;
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(frame, ChannelFrame(ExitedFrame{7}));
    EXPECT_EQ(viewer->next({}), std::nullopt);
  }
  EXPECT_EQ(session->output().capture(1), "40000\r\n");
  EXPECT_THAT(session->write("x", {}), FailsWith("the process has ended; the session is read-only"));
}

struct Delivered {
  std::string seen;  // from the first frame that says an interrupt came before it, if any
  std::uint64_t dropped = 0;
  int interrupts = 0;
  ChannelFrame last;
};

// Takes frames as a page does: what it holds is dropped at an interrupt's mark, and acknowledged at once.
Delivered take_all(PtyViewer& viewer) {
  auto acknowledge = viewer.acknowledger();
  Delivered delivered;
  // `value()` relies on an exit or kill frame coming before the channel closes; that frame holds
  // no data and ends the loop.
  auto frame = viewer.next({}).value();
  for (; std::holds_alternative<DataFrame>(frame); frame = viewer.next({}).value()) {
    const auto& data = std::get<DataFrame>(frame);
    // The marked frame's own bytes follow the interrupt, so the clearing comes before they are
    // added.
    if (data.interrupted) delivered.seen.clear();
    delivered.seen += data.bytes;
    delivered.dropped += data.dropped_before;
    delivered.interrupts += data.interrupted ? 1 : 0;
    // Acknowledging gives a viewer with a window new room; without it the frames would stop once
    // the window is used up.
    acknowledge(data.bytes.size());
  }
  delivered.last = frame;
  return delivered;
}

// The flood has been printed in full before the key, so what follows the mark is only what the trap prints,
// however late the kernel and the reader get to the key on a busy machine.
TEST(PtyManager, CtrlCDropsTheFloodThatAViewerIsBehindOnAndMarksWhereItCame) {
  constexpr std::uint64_t flood = 4 * 1024 * 1024;
  PtyManager manager;
  // At most 4096 bytes go out unacknowledged, and nothing is acknowledged before `take_all`, so
  // nearly all of the flood is still unsent when the key is typed.
  PtyViewer paced(256, 4096);
  auto session = must(manager.create(
      running(fmt::format("trap 'echo after; exit 3' INT; head -c {} /dev/zero | tr '\\0' y; echo; sleep 100",
                          flood)),
      &paced));
  session->output().wait_beyond(flood + 1, {});  // the flood and the line's end
  must(session->write("\x03", {}));

  auto delivered = take_all(paced);
  EXPECT_EQ(delivered.interrupts, 1);
  EXPECT_THAT(delivered.seen, ::testing::EndsWith("after\r\n"));
  EXPECT_LT(delivered.seen.size(), 64);
  EXPECT_GT(delivered.dropped, 0);
  EXPECT_EQ(delivered.last, ChannelFrame(ExitedFrame{3}));
}

// A program that has turned signals off reads Ctrl+C as a key, and all that it prints is shown.
TEST(PtyManager, CtrlCToAProgramWithoutSignalsDropsNothing) {
  // `-isig` makes the terminal hand 0x03 on as an ordinary byte, which waits in its input until
  // `read -n 1` takes it after the last number.
  PtyManager manager;
  PtyViewer viewer;
  auto session =
      must(manager.create(running("stty -isig -echo; seq 100000; read -n 1 key; exit 5"), &viewer));
  session->output().wait_beyond(64 * 1024, {});
  must(session->write("\x03", {}));

  auto delivered = take_all(viewer);
  EXPECT_EQ(delivered.interrupts, 0);
  EXPECT_EQ(delivered.dropped, 0);
  EXPECT_THAT(delivered.seen, ::testing::StartsWith("1\r\n2\r\n"));
  EXPECT_THAT(delivered.seen, ::testing::EndsWith("\r\n99999\r\n100000\r\n"));
  EXPECT_EQ(delivered.last, ChannelFrame(ExitedFrame{5}));
}

// From now on this process can start no thread, though it can still start programs.
void forbid_new_threads() {
  // Starts the one thread that ends tokens at their deadlines while it still can.
  auto deadlines_run = Cancel().with_timeout(1h);
  // The last two numbers of a jump say how many instructions to skip when its test holds and when
  // it does not. clone3 is refused outright because its flags lie in memory that a filter cannot
  // read. A clone call has them in its first argument: with CLONE_THREAD it fails with EAGAIN,
  // without it one instruction is skipped to reach ALLOW, so programs can still start. Other calls
  // skip three to get there.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),  // so that the C library falls back to clone
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{.len = std::size(filter), .filter = filter};
  // Without the first call the kernel refuses a filter from an unprivileged process. Exit code 2
  // differs from the 0 that the test expects, so a missing filter cannot pass for success.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    std::_Exit(2);
}

[[noreturn]] void start_a_terminal_without_threads(const Path& registry) {
  forbid_new_threads();
  PtyManager manager;
  manager.attach_registry(registry);
  auto session = manager.create(running("sleep 1000"));
  std::fputs(session ? "started" : session.error().message.c_str(), stderr);
  // The code is 0 only if the refused session is neither listed nor still noted in the registry.
  std::_Exit(manager.list().empty() && registry_file_read(registry).empty() ? 0 : 1);
}

TEST(PtyManagerDeathTest, AShellWhoseThreadsCannotStartIsRefusedAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir data;
  EXPECT_EXIT(start_a_terminal_without_threads(data / "pty-registry"), ::testing::ExitedWithCode(0),
              R"(^IO error: Resource temporarily unavailable \(os error 11\)$)");
}

TEST(PtyManager, TheShellHasARealTerminal) {
  PtyManager manager;
  // `stty size` prints rows before columns, while `resize` takes columns first, so {132, 43} reads
  // back as "43 132". Opening /dev/tty works only if the shell has a controlling terminal.
  auto session = must(manager.create(running("stty size; read go; stty size </dev/tty; exec sleep 1000")));
  await_text(*session, "24 80");
  EXPECT_THAT(session->resize({0, 1}), FailsWith("invalid size: cols and rows must both be non-zero"));
  must(session->resize({132, 43}));
  must(session->write("\n", {}));
  await_text(*session, "43 132");

  // `exec` makes cat the session's own process. Ctrl+C ends it by a signal, hence an exit without
  // a code.
  auto waiting = must(manager.create(running("exec cat")));
  must(waiting->write("\003", {}));
  waiting->wait({});
  EXPECT_EQ(waiting->info().status, PtySessionStatus(PtyExited{}));
}

TEST(PtyManager, StoppingEndsEveryJobAndLeavesTheSessionReadable) {
  TempDir data;
  PtyManager manager;
  manager.attach_registry(data / "pty-registry");
  // `set -m` puts the job into a process group of its own, and the job inherits the ignored HUP,
  // so neither a signal to the shell's group alone nor the hang-up would end it.
  auto session = must(manager.create(running("trap '' HUP; set -m; sleep 1000 & echo $!; wait")));
  auto job = text::parse_number<int>(text::trim(await_text(*session, "\n"))).value();
  EXPECT_EQ(registry_file_read(data / "pty-registry").size(), 1U);
  EXPECT_THAT(os::processes_with_environment_entry(fmt::format("{}={}", session_variable, session->id())),
              ::testing::Contains(job));

  EXPECT_EQ(must(manager.stop(session->id())).status, PtySessionStatus(PtyKilled{}));
  EXPECT_FALSE(os::process_is_running(job));
  EXPECT_THAT(registry_file_read(data / "pty-registry"), IsEmpty());
  EXPECT_TRUE(session->resize({10, 10}));
  EXPECT_EQ(manager.list().size(), 1U);
  must(manager.close(session->id()));
  EXPECT_THAT(manager.close(session->id()), FailsWith("session not found"));
}

bool is_a_zombie(int pid) {
  // The command name in parentheses may itself hold a parenthesis and a space, so the state letter
  // is sought after the last ") ". An unreadable file counts as no zombie.
  auto stat = os::read_text(fmt::format("/proc/{}/stat", pid)).value_or("");
  return text::rsplit_once(stat, ") ").value_or(text::Halves{}).second.starts_with('Z');
}

// The last output of a shell is awaited a little while a job it left behind holds the terminal.
TEST(PtyManager, AStopJustAfterTheShellEndedSignalsNothing) {
  PtyManager manager;
  auto session = must(manager.create(running("trap '' HUP; sleep 1000 & echo $!; exit 3")));
  auto job = text::parse_number<int>(text::trim(await_text(*session, "\n"))).value();
  while (!is_a_zombie(*session->info().pid) && is_running(session->info().status)) Cancel().sleep_for(5ms);

  // The shell can be a zombie while its end is not yet recorded, because the job keeps the
  // terminal open. The stop must report the shell's own code 3 and leave the job alone.
  EXPECT_EQ(must(manager.stop(session->id())).status, PtySessionStatus(PtyExited{3}));
  EXPECT_TRUE(os::process_is_running(job));
  ::kill(job, SIGKILL);
}

TEST(PtyManager, CapsCountRunningSessionsOfOneKindInOneWorkspace) {
  PtyManager manager;
  // Caps outside the permitted range are moved to its nearest end: 0 becomes 1 and 100 becomes 64.
  EXPECT_EQ(manager.set_caps({0, 100}), (PtyCaps{1, 64}));
  auto user = running("sleep 1000");
  auto agent = user;
  agent.owner = "run";
  auto elsewhere = user;
  elsewhere.workspace_id = uuid_v4();

  auto first = must(manager.create(user));
  EXPECT_THAT(manager.create(user),
              FailsWith("workspace already has the maximum of 1 running user terminal sessions"));
  EXPECT_TRUE(manager.create(agent));
  EXPECT_TRUE(manager.create(elsewhere));
  must(manager.stop(first->id()));
  auto second = must(manager.create(user));

  manager.shutdown();
  EXPECT_FALSE(os::process_is_running(*second->info().pid));
  EXPECT_FALSE(manager.create(user));
}

TEST(PtyManager, ForgetsTheOldestEndedSessions) {
  PtyManager manager;
  std::vector<std::string> ids;
  while (ids.size() < 66) {
    auto session = must(manager.create(running("true")));
    session->wait({});
    ids.push_back(session->id());
  }
  auto listed = manager.list(workspace);
  ASSERT_EQ(listed.size(), 64U);
  // Of 66 ended sessions 64 are kept, so the first two are gone and the list starts with the
  // third.
  EXPECT_EQ(listed.front().terminal_id, ids[2]);
  EXPECT_EQ(listed.front().title, "bash");
}

TEST(ReadOutput, WaitsForNewsAPatternOrTheEnd) {
  PtyManager manager;
  auto session = must(manager.create(running(R"(stty -echo; printf 're\033[1mady'; read go; printf done)")));
  EXPECT_EQ(await_text(*session, "ready"), "ready");
  // Cursors count raw bytes: `re` is 2, the escape sequence 4 and `ady` 3, so the end is 9. Six
  // bytes take in the whole sequence, which stripping removes, and leave `re`.
  auto head = must(read_output(*session, {.since = 0, .max_bytes = 6, .strip_ansi = true}, {}));
  EXPECT_EQ(std::tuple(head.bytes, head.next_cursor, head.end_cursor), std::tuple("re", 6, 9));
  EXPECT_TRUE(must(read_output(*session, {.since = 9, .wait_ms = 10}, {})).timed_out);
  EXPECT_THAT(read_output(*session, {.until_regex = "("}, {}),
              FailsWith(::testing::StartsWith("invalid regex: ")));

  must(session->write("\n", {}));
  // The pattern does not occur, so it is the shell's end that finishes this wait, and that is no
  // timeout.
  auto rest = must(read_output(*session, {.since = 9, .until_regex = "never", .wait_ms = 30'000}, {}));
  EXPECT_EQ(std::tuple(rest.bytes, rest.matched, rest.timed_out), std::tuple("done", false, false));
  EXPECT_EQ(rest.status, PtySessionStatus(PtyExited{0}));
}

}  // namespace
}  // namespace zuvo::terminal
