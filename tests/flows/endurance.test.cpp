// Many runs and many kills. The counts are small unless the environment asks for more:
//
//   ZUVO_TEST_SOAK_RUNS=1000 ZUVO_TEST_KILLS=100 ZUVO_TEST_DRIVER=$PWD/build/release/bin/zuvo-driver
//   scripts/check flows --gtest_filter='Soak.*:Kills.*'
#include <random>

#include "base/text.h"
#include "base/uuid.h"
#include "flows/agent_flow.h"
#include "os/file.h"
#include "os/process_table.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

constexpr auto completed = R"({"type": "run_complete"})";

int count_from(std::string_view variable, int usual) {
  return text::parse_number<int>(os::env(variable).value_or("")).value_or(usual);
}

// In a conversation of its own, and with no questions asked.
std::string start_unattended(AgentFlow& flow, std::string_view prompt) {
  return flow.start(prompt, {{"conversationId", uuid_v4()},
                             {"enableSubagents", true},
                             {"permissions", json::object({{"approvalLevel", "auto"}})}});
}

// For what the system tells nobody about, such as the end of another process's thread.
bool comes_true(const std::function<bool()>& condition) {
  auto patience = Cancel().with_timeout(60s);
  while (!condition())
    if (!patience.sleep_for(10ms)) return false;
  return true;
}

struct Holdings {
  std::size_t threads;
  std::size_t descriptors;
  std::size_t children;

  static Holdings of(int pid) {
    auto entries = [&](std::string_view folder) {
      return must(os::list_folder(fmt::format("/proc/{}/{}", pid, folder))).size();
    };
    return {entries("task"), entries("fd"), os::process_tree(pid).size() - 1};
  }

  // Whether a run and its background agent ever overlap is chance; if so, a second connection is kept.
  bool is_within(const Holdings& limit) const {
    constexpr std::size_t kept_connection = 3;
    return threads <= limit.threads && descriptors <= limit.descriptors + kept_connection &&
           children <= limit.children;
  }

  std::string describe() const {
    return fmt::format("{} threads, {} descriptors, {} children", threads, descriptors, children);
  }
};

std::size_t resident_kib(int pid) {
  auto pages = must(os::read_text(fmt::format("/proc/{}/statm", pid)));
  return *text::parse_number<std::size_t>(text::split_whitespace(pages)[1]) * getpagesize() / 1024;
}

class Soak : public ::testing::Test {
 protected:
  static constexpr int runs_in_a_round = 4;

  void play_rounds(int count) {
    for (int round = 0; round < count && !HasFailure(); ++round) {
      flow_.driver.forget_lines();
      use_tools();
      cancel_at("text_delta", say("Half an ans").stall());
      cancel_at("tool_output_delta", call("run_command", R"({"command": "echo begun; sleep 600"})"));
      delegate();
    }
  }

  void use_tools() {
    flow_.project.remove("notes.txt");
    flow_.model.then(call("write_file", R"({"path": "notes.txt", "content": "one"})"))
        .then(call("read_file", R"({"path": "notes.txt"})")
                  .call("grep", R"({"pattern": "one"})")
                  .call("run_command", R"({"command": "echo two >> notes.txt"})"))
        .then(say("Done."));
    EXPECT_THAT(flow_.end_of(start_unattended(flow_, "Use the tools")), HasJson(completed));
    EXPECT_EQ(flow_.project.read("notes.txt"), "onetwo\n");
  }

  void cancel_at(std::string_view line_type, ModelReply reply) {
    flow_.model.then(std::move(reply));
    auto run = start_unattended(flow_, "Take your time");
    flow_.line_of(run, line_type);
    auto status = flow_.attach(run);
    flow_.driver.ok("run_cancel", {{"conversationId", json::View(status)["conversationId"].text_or()}});
    EXPECT_THAT(flow_.end_of(run), HasJson(R"({"payload": {"code": "ZUVO_RUN_CANCELLED"}})"));
  }

  void delegate() {
    flow_.model.then(call("agent", R"({"description": "Survey", "prompt": "Survey the project",
                                       "subagent_type": "explore", "run_in_background": true})"));
    EXPECT_THAT(flow_.end_of(start_unattended(flow_, "Delegate")), HasJson(completed));
    flow_.driver.event("bg-agent://changed",
                       [](json::View agent) { return agent["state"].text() == "done"; });
  }

  AgentFlow flow_;
};

TEST_F(Soak, RunsWithToolsCancelsAndBackgroundAgentsLeaveNothingBehind) {
  flow_.model.otherwise(say("Done."));
  flow_.project.file("notes.txt");
  int pid = flow_.driver.pid();
  play_rounds(2);  // starts whatever is only started on first use
  auto before = Holdings::of(pid);

  // Memory is reported and not judged: a sanitizer holds on to what has been freed.
  constexpr int stages = 5;
  int rounds = count_from("ZUVO_TEST_SOAK_RUNS", 20) / runs_in_a_round / stages;
  fmt::print("at first: {}, {} KiB\n", before.describe(), resident_kib(pid));
  for (int stage = 1; stage <= stages; ++stage) {
    play_rounds(rounds);
    fmt::print("after {} runs: {}, {} KiB\n", stage * rounds * runs_in_a_round, Holdings::of(pid).describe(),
               resident_kib(pid));
  }
  EXPECT_TRUE(comes_true([&] { return Holdings::of(pid).is_within(before); }))
      << Holdings::of(pid).describe() << " after " << before.describe();
}

// A run that starts a process which outlives a hang-up, and then rewrites one file again and again.
class Kills : public ::testing::Test {
 protected:
  // A process can only be recorded once it has started; until then, only the hang-up can end it.
  static constexpr std::string_view stubborn_process =
      "echo $$ >> pids; until [ -e recorded ]; do sleep 0.01; done; trap '' HUP; exec sleep 600";

  static std::string version(char letter) { return std::string(64 * 1024, letter); }

  ModelReply next_step(const ModelRequest& request) {
    if (!request.mentions("exec sleep 600"))
      return call("process_start", json::write(json::object({{"command", stubborn_process}})))
          .call("read_file", R"({"path": "data.txt"})");
    flow_.project.file("recorded");
    int step = ++steps_;
    if (step > 6) return say("Still thinking").stall();
    auto arguments = json::object({{"path", "data.txt"}, {"content", version('a' + step)}});
    return say("Once more.").call("write_file", json::write(arguments));
  }

  // Starts the run, and lets it come to a moment chosen by chance.
  std::string run_for_a_while() {
    steps_ = 0;
    flow_.project.file("pids");
    std::ignore = os::remove_file(flow_.project / "recorded");
    auto run = start_unattended(flow_, "Keep busy");
    int step = std::uniform_int_distribution(0, 6)(chance_);
    auto journal = flow_.driver.data_folder() / "run-journal" / (run + ".ndjson");
    EXPECT_TRUE(comes_true([&] { return steps_ >= step && os::read_bytes(journal).value_or("") != ""; }));
    Cancel().sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 20'000)(chance_)));
    return run;
  }

  void expect_whole_files() {
    for (const auto& name : flow_.project.files()) {
      if (name == "pids" || name == "recorded") continue;
      auto content = flow_.project.read(name);
      EXPECT_TRUE(!content.empty() && content == version(content.front())) << name << " is half written";
    }
  }

  void expect_no_process_left() {
    auto pids = flow_.project.read("pids");
    for (auto pid : text::split_whitespace(pids))
      EXPECT_TRUE(comes_true([&] { return !os::process_is_running(*text::parse_number<int>(pid)); })) << pid;
  }

  std::atomic<int> steps_ = 0;
  std::mt19937 chance_{std::random_device()()};
  AgentFlow flow_;
};

TEST_F(Kills, EachNextStartFindsTheRunInterruptedTheFilesWholeAndNoProcessLeft) {
  flow_.model.otherwise([this](const ModelRequest& request) { return next_step(request); });
  flow_.project.file("data.txt", version('a'));
  for (int kill = 0; kill < count_from("ZUVO_TEST_KILLS", 3); ++kill) {
    SCOPED_TRACE(fmt::format("kill {}", kill));
    auto run = run_for_a_while();
    flow_.driver.kill_and_restart();
    EXPECT_THAT(flow_.attach(run), HasJson(R"({"known": true, "state": "interrupted"})"));
    expect_whole_files();
    expect_no_process_left();
    flow_.sign_in_and_open();
  }
}

}  // namespace
}  // namespace zuvo::testing
