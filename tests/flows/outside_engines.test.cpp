#include "flows/agent_flow.h"
#include "support/outside_programs.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;

TEST(OutsideEngines, EachRealProgramWritesAFileOnceItIsApproved) {
  TempDir launchers;
  AgentFlow flow(
      {}, {.env = {{"ZUVO_CODEX_BIN", codex_program().string()},
                   {"ZUVO_CLAUDE_AGENT_BIN", unprivileged_claude_program(launchers.path()).string()}}});
  const std::map<std::string, ModelReply> writes{
      {"claude-code", call("mcp__zuvo__write_file", R"({"path": "claude-code", "content": "x"})")},
      {"codex",
       call("exec_command", R"({"cmd": "touch codex", "sandbox_permissions": "require_escalated"})")}};
  auto asks_always = R"({"approvalLevel": "manual", "sessionAllowCommonShell": false})"_json;

  for (const auto& [engine, write] : writes) {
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

TEST(OutsideEngines, OneThatIsNotInstalledSaysSo) {
  AgentFlow flow;
  EXPECT_THAT(json::write(flow.end_of(flow.start("Hello", {{"engine", "codex"}}))),
              HasSubstr("Codex isn't installed yet."));
}

}  // namespace
}  // namespace zuvo::testing
