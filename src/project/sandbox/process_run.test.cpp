/*
 * Runs real shell commands to test the output capture, the two ways to run a command to its end,
 * and the two kinds of long-lived child. Many scripts start a long sleep in the background and
 * print its process id, so that a test can ask afterwards whether that grandchild is still
 * running. Where order matters, a test waits for a line or a callback from the child and does not
 * rely on a delay.
 */
#include "project/sandbox/process_run.h"

#include "base/text.h"
#include "os/process_table.h"
#include "project/sandbox/sandbox_child.h"
#include "project/sandbox/session_process.h"
#include "project/sandbox/shell.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::sandbox {
namespace {

using namespace zuvo::testing;

// Long enough that a time-out in a test that uses it means a hang, even on a slow machine.
constexpr auto ample = 600s;

// Builds the expected text of a shortened output; the number counts bytes, not characters.
std::string cut(std::string_view head, std::uint64_t omitted, std::string_view tail) {
  return fmt::format("{}\n[… {} bytes omitted from the middle of the output …]\n{}", head, omitted, tail);
}

// The line feed that echo adds has to go before the number is parsed.
int pid_in(std::string_view line) {
  return text::parse_number<int>(text::trim(line)).value();
}

TEST(OutputCapture, CutsOnlyPastTheLimit) {
  EXPECT_EQ(output_truncate_middle(100, std::string(100, 'x')), std::string(100, 'x'));
  // A quarter of the limit goes to the head and the rest to the tail: with a limit of 100 and 101
  // bytes, 25 and 75 are kept and 1 is omitted.
  EXPECT_EQ(output_truncate_middle(100, std::string(101, 'x')),
            cut(std::string(25, 'x'), 1, std::string(75, 'x')));
  // A very small limit is raised, so 64 bytes pass a limit of 10 uncut.
  EXPECT_EQ(output_truncate_middle(10, std::string(64, 'x')), std::string(64, 'x'));
}

TEST(OutputCapture, SplitsNoCharacterHoweverTheBytesArrive) {
  auto euros = [](std::size_t count) { return text::join(std::vector<std::string>(count, "€"), ""); };
  auto output = euros(100);
  // A euro sign takes three bytes, so pieces of 1, 2 and 7 bytes split it, while 300 brings
  // everything at once. Of the limit of 65, the head gets 16 bytes, room for 5 signs, and the tail
  // 49, room for 16. That keeps 63 bytes of 300 and omits 237.
  for (std::size_t piece : {1, 2, 7, 300}) {
    OutputCapture capture(65);
    for (std::size_t at = 0; at < output.size(); at += piece) capture.push_bytes(output.substr(at, piece));
    EXPECT_EQ(capture.captured().text, cut(euros(5), 237, euros(16))) << piece;
  }
}

TEST(OutputCapture, SavesTheWholeUnderTheFirstFreeOfTwentyNames) {
  auto dir = TempDir().file("out.txt", "taken");
  auto save = [&] {
    OutputCapture capture(64, SpillTarget{dir.path(), "out"});
    // The second letter takes the capture past its limit of 64, so the file must also receive the
    // first 50 bytes, which were held back until then.
    for (char letter : {'a', 'b', 'c'}) capture.push(std::string(50, letter));
    return capture.captured().saved_to;
  };
  // "out.txt" is taken, so the first save gets "out-2.txt" and the nineteenth "out-20.txt". The
  // next one finds no free name and goes without a file.
  for (int number = 2; number <= 20; ++number) EXPECT_EQ(save(), dir / fmt::format("out-{}.txt", number));
  EXPECT_EQ(dir.read("out-2.txt"), std::string(50, 'a') + std::string(50, 'b') + std::string(50, 'c'));
  EXPECT_EQ(save(), std::nullopt);
}

TEST(ProcessOutput, StreamsCapturesAndSavesEachStream) {
  TempDir dir;
  std::map<std::string_view, std::string> heard;
  ProcessRunOptions options{.timeout = ample,
                            .output_limit = 64,
                            .spill = SpillTarget{dir.path(), "call"},
                            .on_output = [&](auto stream, auto text) { heard[stream] += text; }};
  // Input is empty, so cat ends at once. The numbers come to 292 bytes, which is past the limit
  // and gets saved, while the two bytes of standard error stay below it and are not. The byte \377
  // is never valid in UTF-8 and turns into U+FFFD.
  auto ran =
      must(sandbox_process_output(shell_command(R"(cat; seq 100; printf 'a\377' >&2; exit 3)"), options, {}));
  EXPECT_EQ(ran.exit_code, 3);
  EXPECT_EQ(ran.errors, CapturedText{"a\uFFFD"});
  EXPECT_EQ(ran.output.saved_to, dir / "call.stdout.txt");
  // The listener hears the whole text, not the shortened one.
  EXPECT_EQ(dir.read("call.stdout.txt"), heard["stdout"]);
  EXPECT_THAT(sandbox_process_output({.program = "no-such-program"}, options, {}),
              FailsWith("IO error: No such file or directory (os error 2)"));
}

TEST(ProcessOutput, CountsWhatItOmitsOfAGibibyte) {
  // Far more than should be held in memory: the count of omitted bytes must be exact while only 16
  // and 48 bytes are kept.
  auto ran = must(sandbox_process_output(shell_command("head -c 1G /dev/zero"), {ample, 64}, {}));
  EXPECT_EQ(ran.output.text, cut(std::string(16, '\0'), (1 << 30) - 64, std::string(48, '\0')));
}

TEST(ProcessOutput, ATimeOutLeavesNoGrandchildEvenWhenTheChildHasExited) {
  // In the second script the shell exits at once, but the sleep still holds its output open. With
  // no linger set, reading goes on until the time-out, which must then reach a process whose
  // parent is gone.
  for (auto script : {"sleep 1000 & echo $!; wait", "sleep 1000 & echo $!"}) {
    std::string heard;
    ProcessRunOptions options{.timeout = 100ms, .on_output = [&](auto, auto text) { heard += text; }};
    // On a busy machine the limit can pass before the shell has got anywhere.
    for (; heard.empty(); options.timeout *= 2)
      ASSERT_THAT(sandbox_process_output(shell_command(script), options, {}),
                  FailsWith("Execution timed out"));
    EXPECT_FALSE(os::process_is_running(pid_in(heard))) << script;
  }
}

TEST(ProcessOutput, ACancelEndsTheTreeButLingeringSparesIt) {
  Cancel cancel;
  int pid = 0;
  // Cancels from inside the callback, when the process id has been heard, so the grandchild surely
  // exists by then.
  ProcessRunOptions cancelling{.timeout = ample, .on_output = [&](auto, auto text) {
                                 pid = pid_in(text);
                                 cancel.cancel();
                               }};
  auto command = shell_command("sleep 1000 & echo $!");
  EXPECT_EQ(sandbox_process_output(command, cancelling, cancel).error().kind, SandboxError::Kind::Cancelled);
  EXPECT_FALSE(os::process_is_running(pid));

  // The shell exits at once and reading stops a millisecond later, which counts as success and
  // leaves the sleep alone. The test has to end it itself.
  pid = pid_in(must(sandbox_process_output(command, {.timeout = ample, .linger = 1ms}, {})).output.text);
  EXPECT_TRUE(os::process_is_running(pid));
  os::kill_process_tree(pid);
}

TEST(SandboxRun, FeedsInputAndLeavesNothingRunning) {
  auto ran = must(
      sandbox_run(shell_command("cat; echo $HOME; sleep 1000 & echo $! >&2; exit 2"), "in", {ample}, {}));
  EXPECT_EQ(ran.exit_code, 2);
  // The child has no HOME, so echo adds only a line feed to the "in" that cat passed on.
  EXPECT_EQ(ran.output, "in\n");
  // The sleep holds both pipes open, so this run ends by lingering and the sleep is killed
  // afterwards.
  EXPECT_FALSE(os::process_is_running(pid_in(ran.errors)));
  // A time-out is a successful result here, without an exit code.
  EXPECT_EQ(must(sandbox_run(shell_command("sleep 1000"), "", {10ms}, {})),
            SandboxRunOutput{.timed_out = true});
}

TEST(SandboxChild, ALoudStandardErrorNeverHoldsUpTheConversation) {
  // A million bytes do not fit in a pipe. Were standard error not drained, head would block and
  // the shell would never come to read its line.
  auto child =
      must(SandboxChild::spawn(shell_command("head -c 1000000 /dev/zero >&2; read line; echo $line"), 0));
  must(child->input().write("hello\n", {}));
  EXPECT_EQ(os::LineReader(child->output()).next({}), "hello");
  // Once the child has exited, errors() waits briefly for the last of the stream, so the check
  // does not race with the reader.
  child->wait({});
  EXPECT_THAT(child->errors(), ::testing::HasSubstr("bytes omitted"));
}

TEST(SessionProcess, DeliversEveryLineWhateverItsBytes) {
  auto process =
      must(SessionProcess::spawn(shell_command(R"(seq 50 >&2; seq 1000; printf 'a\r\nb\rc\n\377\nend')")));
  // More lines than the queue holds, so the child is held up on the way and still none may be
  // lost.
  for (int number = 1; number <= 1000; ++number) ASSERT_EQ(process->read_line({}), std::to_string(number));
  // A carriage return goes only when a line feed follows it, and the last line counts though
  // nothing ends it.
  for (auto line : {"a", "b\rc", "\uFFFD", "end"}) EXPECT_EQ(process->read_line({}), line);
  EXPECT_EQ(process->read_line({}), std::nullopt);
  auto tail = process->stderr_tail();
  // Of 50 lines the last 40 are kept, so the first one left is 11.
  EXPECT_TRUE(tail.starts_with("11\n") && tail.ends_with("\n50")) << tail;
}

TEST(SessionProcess, ClosingEndsAStuckWriteAndAStubbornChild) {
  auto process = must(SessionProcess::spawn(shell_command("head -c 1; echo; sleep 1000")));
  // The child takes hardly any of this and then sleeps, so the write fills the pipe and stalls
  // until standard input is closed.
  std::jthread writer([&] { EXPECT_FALSE(process->write_line(std::string(1'000'000, 'x'), {})); });
  // Seeing the first byte come back proves that the write is under way before it is interrupted.
  EXPECT_EQ(process->read_line({}), "x");
  process->close_stdin();
  EXPECT_THAT(process->write_line("late", {}), FailsWith("stdin closed"));
  // The sleep ignores the end of its input, so this uses up the grace period and has to kill.
  process->close();
  EXPECT_FALSE(os::process_is_running(process->pid()));
}

// An engine or tool server that has exited may have left its own children running: they go with its handle.
TEST(SessionProcess, DroppingAnEndedChildEndsWhatItLeftRunning) {
  // The job's streams go to /dev/null, so it does not hold the pipes open and the output ends with
  // the shell.
  auto leaves_a_job = shell_command("sleep 1000 >/dev/null 2>&1 & echo $!");
  auto process = must(SessionProcess::spawn(leaves_a_job));
  auto job = pid_in(process->read_line({}).value());
  process->close();
  // The shell ended within the grace period, so close() had no reason to kill, and the job lives
  // until the handle is dropped.
  EXPECT_TRUE(os::process_is_running(job));
  process.reset();
  EXPECT_FALSE(os::process_is_running(job));

  auto child = must(SandboxChild::spawn(leaves_a_job, 0));
  job = pid_in(os::LineReader(child->output()).next({}).value());
  child->wait({});
  child.reset();
  EXPECT_FALSE(os::process_is_running(job));
}

}  // namespace
}  // namespace zuvo::sandbox
