/*
 * Runs real terminal sessions through the terminal commands and checks the frames that arrive on
 * numbered channels. The fixture opens and trusts a project, and start puts a script in the
 * shell's place; a test then waits for frames, attaches more viewers, or stops and closes the
 * session. Output travels as base64 in data frames, and the first frame of another type is the
 * last of its channel. Waiting for that frame first is what makes the collected output complete.
 */
#include "base/encoding.h"
#include "base/text.h"
#include "os/file.h"
#include "support/driver.h"
#include "support/json.h"

namespace zuvo::testing {
namespace {

// A frame without bytes, such as the closing one, gives an empty string, so whole_output can join
// all frames without sorting them.
std::string bytes_of(json::View frame) {
  return base64_decode(frame["payload"]["bytes"].text_or()).value();
}

bool is_last(json::View frame) {
  return frame["type"].text() != "data";
}

class TerminalFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.ok("workspace_open", {{"path", project_.path()}});
    set_trust(true);
  }

  void set_trust(bool trust) {
    driver_.ok("workspace_trust_set", {{"path", project_.path()}, {"trust", trust}});
  }

  // Returns the answer unjudged, since some callers need the terminal and others the refusal.
  Driver::Answer create(const Path& shell, std::uint64_t channel = 1, int cols = 80) {
    auto frames = json::object({{"channel", channel}});
    return driver_.answer(
        driver_.send("terminal_create",
                     json::object({{"shell", shell}, {"cols", cols}, {"rows", 24}, {"onFrame", frames}})));
  }

  // Runs the script in place of a shell, with its frames on channel 1.
  std::string start(std::string_view script) {
    project_.script("shell", script);
    auto created = create(project_ / "shell").value();
    return json::View(created)["terminalId"].text_or();
  }

  void attach(const std::string& id, std::uint64_t channel) {
    driver_.ok("terminal_attach", {{"terminalId", id}, {"onFrame", json::object({{"channel", channel}})}});
  }

  std::string whole_output(std::uint64_t channel) {
    driver_.frame(channel, is_last);
    std::string output;
    for (const auto& frame : driver_.frames(channel)) output += bytes_of(frame);
    return output;
  }

  TempProject project_;
  Driver driver_;
};

// The script pauses at read, so the second viewer joins while the process lives and part of the
// output is already past. Echo is off to keep the typed newline out of the output, and the
// terminal turns each line end into a carriage return and a newline.
TEST_F(TerminalFlow, AViewerThatJoinsMidwaySeesEachByteOnce) {
  auto id = start("stty -echo; seq 1 20000; read go; seq 20001 21000; exit 3");
  driver_.frame(1);
  attach(id, 2);
  driver_.ok("terminal_write", {{"terminalId", id}, {"data", "\n"}});

  std::string expected;
  for (int number = 1; number <= 21000; ++number) expected += fmt::format("{}\r\n", number);
  // Compared as a bool, so a failure does not print two texts of 135,894 bytes.
  EXPECT_TRUE(whole_output(1) == expected);
  EXPECT_TRUE(whole_output(2) == expected);

  attach(id, 3);
  EXPECT_TRUE(whole_output(3) == expected);
  // The position counts bytes, not frames: the replay's first frame held 32,768 of them, and
  // nothing was dropped before.
  EXPECT_THAT(driver_.frames(3).at(1), HasJson(R"({"payload": {"seq": 32768, "dropped_before": 0}})"));
  EXPECT_THAT(driver_.frames(3).back(), IsJson(R"({"type": "exited", "payload": {"code": 3}})"));
  EXPECT_THAT(driver_.error("terminal_write", {{"terminalId", id}, {"data", "x"}}),
              HasJson(R"({"message": "the process has ended; the session is read-only"})"));
}

TEST_F(TerminalFlow, StoppingEndsBackgroundJobsAndKeepsTheOutputUntilClosed) {
  // Job control puts the sleep in a process group of its own and nohup makes it ignore the hangup,
  // so ending the shell's group alone would leave it running.
  auto id = start(R"(set -m; nohup sleep 600 >/dev/null 2>&1 & echo $! >job; printf '\033[1mup'; wait)");
  // The text is printed after the job's id is written, so this frame means that the file is ready.
  driver_.frame(1);

  EXPECT_THAT(driver_.ok("terminal_stop", {{"terminalId", id}}),
              HasJson(R"({"info": {"status": {"state": "killed"}}, "treeKillNote": null})"));
  // A process that is gone has no such file, and one that has ended but is not yet reaped has an
  // empty one; both count as ended.
  auto job = os::read_bytes(fmt::format("/proc/{}/cmdline", text::trim(project_.read("job"))));
  EXPECT_EQ(job.value_or(""), "");
  EXPECT_THAT(driver_.frame(1, is_last), IsJson(R"({"type": "killed"})"));
  EXPECT_THAT(driver_.ok("terminal_capture", {{"terminalId", id}}), IsJson(R"({"text": "up"})"));

  driver_.ok("terminal_close", {{"terminalId", id}});
  EXPECT_THAT(driver_.error("terminal_close", {{"terminalId", id}}),
              IsJson(R"({"type": "NotFound", "message": "Terminal session not found"})"));
}

TEST_F(TerminalFlow, ANewTerminalClearsAwayTheEndedOnes) {
  auto ended = start("exit 4");
  // The first session must have ended before the next is created, or it would rightly stay in the
  // list.
  EXPECT_THAT(driver_.frame(1, is_last), IsJson(R"({"type": "exited", "payload": {"code": 4}})"));
  auto running = start("exec sleep 1000");

  auto listed = driver_.ok("terminal_list");
  ASSERT_EQ(listed.as_array().size(), 1);
  EXPECT_EQ(json::View(listed)[0]["terminalId"].text_or(), running);
  EXPECT_THAT(driver_.error("terminal_capture", {{"terminalId", ended}}),
              IsJson(R"({"type": "NotFound", "message": "Terminal session not found"})"));
}

TEST_F(TerminalFlow, TrustTheCapAndTheRateEachRefuseATerminal) {
  auto refusal = [&](int cols = 80) {
    auto answer = create("/bin/sh", 1, cols);
    return answer ? "" : json::View(answer.error())["message"].text_or();
  };
  set_trust(false);
  EXPECT_EQ(refusal(), "This workspace is untrusted and runs read-only: no shell, no network, no MCP.");
  set_trust(true);
  for (int count = 0; count < 10; ++count) ASSERT_EQ(refusal(), "");
  EXPECT_THAT(create("/bin/sh", 1, 80).error(), IsJson(R"({"type": "NotAuthorized", "code": "terminal_limit",
    "message": "workspace already has the maximum of 10 running user terminal sessions"})"));

  EXPECT_THAT(driver_.ok("terminal_set_caps", {{"user", 1000}, {"agent", 0}}),
              IsJson(R"({"user": 64, "agent": 1})"));
  EXPECT_EQ(refusal(), "");
  // Brings the counted calls to the limit: 10 that start, 1 over the cap, 1 after the cap is
  // raised and these 8 make 20. The refusal in the untrusted project is not counted.
  for (int count = 12; count < 20; ++count)
    EXPECT_EQ(refusal(0), "invalid size: cols and rows must both be non-zero");
  EXPECT_EQ(refusal(), "Rate limit exceeded for terminal_create (20/min)");

  // The 10 first terminals and the one after the raised cap. Opening another folder then lists
  // none of them, as the list goes by workspace.
  EXPECT_EQ(driver_.ok("terminal_list").as_array().size(), 11);
  driver_.ok("workspace_open", {{"path", driver_.home().path()}});
  EXPECT_EQ(driver_.ok("terminal_list"), json::array());
}

}  // namespace
}  // namespace zuvo::testing
