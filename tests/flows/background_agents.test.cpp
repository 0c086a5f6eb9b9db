/*
 * Follows background agents from the run that starts them to being done, stopped or cut off by a
 * kill. One scripted model answers both the delegating run and the agent, told apart by the
 * prompt. start() waits for the delegating run to end and keeps two ids from the agent's record:
 * one addresses the agent in commands, the other finds its lines among the run events.
 */
#include <atomic>

#include "base/text.h"
#include "flows/agent_flow.h"
#include "os/pipe.h"
#include "os/process_table.h"

namespace zuvo::testing {
namespace {

// Has a run start one background agent, whose own model answers with `reply`.
class BackgroundAgent : public ::testing::Test {
 protected:
  void start(ModelReply reply) {
    start([reply](int) { return reply; }, "explore", "manual");
  }

  // The agent's own model is asked for its nth reply, counted from 1.
  void start(const std::function<ModelReply(int)>& replies, std::string_view type,
             std::string_view approval_level) {
    auto arguments = json::object({{"description", "Survey"},
                                   {"prompt", "Survey the project"},
                                   {"subagent_type", type},
                                   {"run_in_background", true}});
    flow_.model.then(call("agent", json::write(arguments)));
    // The agent is prompted with "Survey the project", so requests without the delegating prompt
    // are its own. The counter is shared because copies of the function must continue one count,
    // and the increment comes first so that numbering starts at 1.
    flow_.model.otherwise(
        [replies, asked = std::make_shared<std::atomic<int>>(0)](const ModelRequest& request) {
          return request.mentions("Please delegate") ? say("Started.") : replies(++*asked);
        });
    flow_.end_of(flow_.start(
        "Please delegate",
        {{"enableSubagents", true}, {"permissions", json::object({{"approvalLevel", approval_level}})}}));
    auto record = flow_.driver.event("bg-agent://changed");
    id_ = json::View(record)["id"].text_or();
    run_id_ = json::View(record)["runId"].text_or();
  }

  void await_state(std::string_view state) {
    // Records with other states are passed over until the wanted one comes.
    flow_.driver.event("bg-agent://changed",
                       [&](json::View record) { return record["state"].text() == state; });
  }

  json::Value ok(std::string_view command) { return flow_.driver.ok(command, {{"id", id_}}); }
  json::Value error(std::string_view command) { return flow_.driver.error(command, {{"id", id_}}); }

  std::string transcript_text() {
    auto page = ok("bg_agent_events");
    return text_of(json::View(page)["events"].items());
  }

  AgentFlow flow_;
  std::string id_;
  std::string run_id_;
};

TEST_F(BackgroundAgent, IsListedReadAndForgottenOnceItIsDone) {
  start(say("All ").say("quiet."));
  await_state("done");
  EXPECT_EQ(transcript_text(), "All quiet.");
  // The trailing slash spells the same folder differently, and the agent must still be found.
  auto listed = flow_.driver.ok("bg_agent_list", {{"projectRoot", flow_.project.path().string() + "/"}});
  EXPECT_EQ(listed, json::array({ok("bg_agent_get")}));
  EXPECT_THAT(error("bg_agent_stop"), HasJson(R"({"type": "Rejected", "message": {"code": "wrong_state",
      "message": "This agent is done, which does not allow that."}})"));

  ok("bg_agent_forget");
  // The restart clears what was held in memory, so a record left on disk would show up here.
  // Afterwards the agent itself is not found, while its events read as an empty page.
  flow_.driver.restart();
  EXPECT_THAT(error("bg_agent_get"),
              IsJson(R"({"type": "NotFound", "message": "No such background agent."})"));
  EXPECT_THAT(ok("bg_agent_events"), IsJson(R"({"events": [], "truncated": false})"));
}

TEST_F(BackgroundAgent, CanBeStoppedButNotForgottenWhileItRuns) {
  start(say("Looking").stall());
  // The stalled reply keeps the agent running, and its first text proves that it is under way
  // before the commands below.
  flow_.line_of(run_id_, "text_delta");
  EXPECT_THAT(error("bg_agent_forget"), HasJson(R"({"message": {"code": "wrong_state",
      "message": "This agent is running, which does not allow that."}})"));
  ok("bg_agent_stop");
  await_state("cancelled");
}

TEST_F(BackgroundAgent, IsInterruptedByAKillAndItsTranscriptStillPages) {
  start(say("Looking").stall());
  flow_.line_of(run_id_, "text_delta");
  EXPECT_EQ(transcript_text(), "Looking");
  // Without its journal, only the store can answer.
  flow_.driver.home().remove(flow_.driver.data_folder() / "run-journal" / (run_id_ + ".ndjson"));

  flow_.driver.kill_and_restart();
  EXPECT_THAT(ok("bg_agent_get"), HasJson(R"({"state": "interrupted"})"));
  EXPECT_EQ(transcript_text(), "Looking");
  // This number exceeds a signed 64-bit integer. Wrapped to -1 it would precede the stored lines
  // and return them instead of none.
  EXPECT_THAT(flow_.driver.ok("bg_agent_events", {{"id", id_}, {"afterSeq", UINT64_MAX}}),
              HasJson(R"({"events": []})"));
}

TEST_F(BackgroundAgent, AKillEndsItsCommandAtOnceAndKeepsItsSteps) {
  // The shell writes its own pid and waits on a background child. That child would write `late`
  // after two seconds, then sleep on, so both a surviving process and a slow kill leave evidence.
  // The second reply stalls to keep the agent running.
  start(
      [](int nth) {
        return nth == 1
                   ? call(
                         "run_command",
                         R"({"command": "(sleep 2; echo late > late; exec sleep 1000) & echo $$ > pid; wait"})")
                   : say("Waiting").stall();
      },
      "general", "auto");
  flow_.line_of(run_id_, "tool_start");
  auto patience = Cancel().with_timeout(60s);
  // The file can exist before its content does; the newline shows that the whole pid is there.
  while (!flow_.project.has("pid") || !flow_.project.read("pid").ends_with('\n'))
    ASSERT_TRUE(patience.sleep_for(10ms));
  auto tree = os::process_tree(text::parse_number<int>(text::trim(flow_.project.read("pid"))).value());
  // The shell and its background child at least, or the check below would miss the descendant.
  ASSERT_GE(tree.size(), 2);
  auto steps = json::View(ok("bg_agent_get"))["steps"].u64();

  // Checked before the next start, which would end a survivor too.
  flow_.driver.kill_and_restart([&] {
    for (int pid : tree) {
      // No descriptor means that the process is already gone; otherwise its exit is awaited within
      // what remains of the 60 seconds.
      auto exit = os::open_exit_descriptor(pid);
      if (exit)
        EXPECT_TRUE(os::wait_until_readable(*exit, patience)) << "process " << pid << " outlived the kill";
    }
    EXPECT_FALSE(flow_.project.has("late"));
  });
  EXPECT_THAT(ok("bg_agent_get"), HasJson(R"({"state": "interrupted"})"));
  EXPECT_EQ(json::View(ok("bg_agent_get"))["steps"].u64(), steps);
  // Rules out a match between two absent or zero counts in the line above.
  EXPECT_GE(steps.value_or(0), 1);
}

}  // namespace
}  // namespace zuvo::testing
