/*
 * The tests run the outside engine programs on scripted model replies and stop each run where it
 * asks for approval. From there they check that the file appears after the approval and not
 * before, or that the engines' processes end when the application is killed. The last test starts
 * a run without configuring a program and reads the error from the run's end.
 */
#include "base/uuid.h"
#include "flows/agent_flow.h"
#include "os/pipe.h"
#include "os/process_table.h"
#include "support/outside_programs.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;

// The caller owns the launchers directory and declares it before the flow, so that it is still
// there while the flow runs programs from it.
DriverOptions with_both_engines(const TempDir& launchers) {
  return {.env = {{"ZUVO_CODEX_BIN", codex_program().string()},
                  {"ZUVO_CLAUDE_AGENT_BIN", unprivileged_claude_program(launchers.path()).string()}}};
}

// For each engine, a call that writes a file in the project.
const std::map<std::string, ModelReply>& writes() {
  // Each key is both the engine's name in the request and the name of the file that its call
  // writes, so the tests can look for the file by the engine.
  static const std::map<std::string, ModelReply> writes{
      {"claude-code", call("mcp__zuvo__write_file", R"({"path": "claude-code", "content": "x"})")},
      {"codex",
       call("exec_command", R"({"cmd": "touch codex", "sandbox_permissions": "require_escalated"})")}};
  return writes;
}

const json::Value asks_always = R"({"approvalLevel": "manual", "sessionAllowCommonShell": false})"_json;

TEST(OutsideEngines, EachRealProgramWritesAFileOnceItIsApproved) {
  TempDir launchers;
  AgentFlow flow({}, with_both_engines(launchers));

  for (const auto& [engine, write] : writes()) {
    // Both replies are queued before the run starts: the first asks for the tool, the second ends
    // the turn once the tool has answered.
    flow.model.then(write).then(say("Done."));
    auto run = flow.start("Write a file", {{"engine", engine}, {"permissions", asks_always}});
    flow.line_of(run, "approval_required");
    EXPECT_FALSE(flow.project.has(engine));
    flow.approve(run);

    EXPECT_THAT(flow.end_of(run), HasJson(R"({"type": "run_complete"})"));
    EXPECT_TRUE(flow.project.has(engine));
    EXPECT_EQ(text_of(flow.lines_of(run)), "Done.");
  }
}

TEST(OutsideEngines, NoneOutlivesAKillOfTheApplication) {
  TempDir launchers;
  AgentFlow flow({}, with_both_engines(launchers));
  for (const auto& [engine, write] : writes()) {
    // No closing reply is queued and nothing is approved, so each run is still open at the kill.
    // Each has a conversation of its own, as the first is waiting when the second starts.
    flow.model.then(write);
    auto run = flow.start("Write a file",
                          {{"engine", engine}, {"conversationId", uuid_v4()}, {"permissions", asks_always}});
    flow.line_of(run, "approval_required");
  }

  // The descriptors are opened before the kill, because the tree is found from the application's
  // pid, which is of no use afterwards.
  std::vector<os::Descriptor> exits;
  for (int pid : os::process_tree(flow.driver.pid())) {
    if (pid == flow.driver.pid()) continue;
    if (auto exit = os::open_exit_descriptor(pid)) exits.push_back(*std::move(exit));
  }
  // At least one process for each of the two engines; with an empty list the loop below would pass
  // without checking anything.
  EXPECT_GE(exits.size(), 2U);
  flow.driver.kill_and_restart([&] {
    // The 30 seconds are one limit for all the processes together, not for each.
    auto patience = Cancel().with_timeout(30s);
    for (const auto& exit : exits) EXPECT_TRUE(os::wait_until_readable(exit, patience));
  });
}

TEST(OutsideEngines, OneThatIsNotInstalledSaysSo) {
  AgentFlow flow;
  EXPECT_THAT(json::write(flow.end_of(flow.start("Hello", {{"engine", "codex"}}))),
              HasSubstr("Codex isn't installed yet."));
}

}  // namespace
}  // namespace zuvo::testing
