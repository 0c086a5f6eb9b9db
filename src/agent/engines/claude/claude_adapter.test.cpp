/*
 * Runs the Claude adapter against the real Claude Code program, or a small shell script in its
 * place, with a scripted model service behind the relay. The real program shows that launch, tools
 * and relay fit together; the scripts print chosen records or fail in chosen ways. `start` and
 * `await` let a case act in the middle of a run, while `run` goes straight to the end. Two cases
 * also check that the addresses in mcp.json no longer answer afterwards.
 */
#include "agent/engines/claude/claude_adapter.h"

#include <unistd.h>

#include "agent/engines/bridge/outside_engine_fixture.h"

namespace zuvo::claude {
namespace {

using namespace ::testing;
using namespace protocol;
using pipeline::ApprovalDecision;
using testing::call;
using testing::FailsWith;
using testing::must;
using testing::say;

class ClaudeTest : public bridge::OutsideEngineTest<ClaudeAgentAdapter> {
 protected:
  ClaudeTest() {
    request.engine = EngineId::ClaudeCode;
    request.model = {"anthropic", "claude-opus-4-5"};
    // The program refuses to run as root, so the cases use the unprivileged one unless they set
    // another.
    program = testing::unprivileged_claude_program(data.path());
  }
};

TEST_F(ClaudeTest, TheRealProgramChangesAFileOnlyAfterApproval) {
  model
      .then(
          say("Writing. ").call("mcp__zuvo__write_file", R"({"path": "a.txt", "content": "one"})", "toolu_1"))
      .then(call("mcp__zuvo__write_file", R"({"path": "b.txt", "content": "two"})"))
      .then(say("Done."));
  // Looks like an option: it must reach the model as text and not be read by the program as a
  // flag.
  request.prompt = "--help";
  start();

  auto card = await<ApprovalRequired>();
  EXPECT_EQ(card.tool_call_id, "toolu_1");
  EXPECT_FALSE(project.has("a.txt"));
  // Only the owner may enter the folder or read the file, which tells where the tool bridge
  // listens.
  EXPECT_EQ(mode_of(""), 0700);
  EXPECT_EQ(mode_of("mcp.json"), 0600);
  // Read now, since the folder is deleted when the run ends.
  auto addresses = run_file("mcp.json");
  answer(card, ApprovalDecision::AllowOnce);
  answer(await<ApprovalRequired>(), ApprovalDecision::Deny);

  EXPECT_GT(must(finish()).tokens, 0);
  EXPECT_THAT(project.files(), ElementsAre("a.txt"));
  EXPECT_EQ(said(), "Writing. Done.");
  EXPECT_EQ(event_types().back(), "run_complete");
  // The estimate made without a run must equal the first one that the run reports.
  EXPECT_EQ(sent<ContextUsage>().front(), adapter.context_snapshot(request));

  auto first = model.request(0);
  EXPECT_THAT(first.target, StartsWith("/anthropic/v1/messages"));
  EXPECT_EQ(first.headers.get("authorization"), "Bearer session-token");
  EXPECT_EQ(first.headers.get("x-zuvo-run-id"), request.run_id);
  EXPECT_TRUE(first.mentions(R"("--help")") && first.mentions("You are Zuvo."));
  EXPECT_THAT(first.tool_names(), Each(StartsWith("mcp__zuvo__")));
  // Request 2 follows the refused write of b.txt: the model hears of the refusal and the run goes
  // on.
  EXPECT_TRUE(model.request(2).mentions("Permission denied: you declined this call."));
  EXPECT_FALSE(data.has(Path("runs") / request.run_id));
  expect_all_gone(addresses);
}

TEST_F(ClaudeTest, TheRealProgramTakesImagesAndASystemPromptTooLongForAnArgument) {
  model.then(say("Seen."));
  request.workspace_root.reset();
  // Linux takes less than 131,072 bytes of text in one argument, so 140,000 characters have to
  // travel another way. The words at the end show that nothing was cut off.
  request.instructions = {.rules = {{.label = "long", .text = std::string(140'000, 'r') + " last rule"}}};
  request.attachments = {
      {"1", "dot.png", "image/png",
       "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="}};
  must(run());
  EXPECT_TRUE(model.request(0).mentions("last rule"));
  EXPECT_TRUE(model.request(0).mentions(R"("media_type":"image/png")"));
}

TEST_F(ClaudeTest, ACancelLeavesNoProcessPortOrSecret) {
  model.then(say("Half").stall());
  start();
  // Waits until the model has been asked, so that the stop hits a reply that is still open.
  model.request(0);
  auto addresses = run_file("mcp.json");
  cancel.cancel();

  EXPECT_EQ(finish().error(), AgentError::cancelled());
  EXPECT_TRUE(model.await_hang_up());
  EXPECT_THAT(sent<RunComplete>(), IsEmpty());
  EXPECT_FALSE(data.has(Path("runs") / request.run_id));
  expect_all_gone(addresses);
}

TEST_F(ClaudeTest, ACancelGivesTheProgramTimeToEndByItself) {
  // The marker file is written after 0.3 seconds, so a program killed at once would leave none.
  stand_in(fmt::format("sleep 0.3; : > '{}'", (data / "ended").string()));
  start();
  await<RunMeta>();
  cancel.cancel();

  EXPECT_EQ(finish().error(), AgentError::cancelled());
  EXPECT_TRUE(data.has("ended"));
}

TEST_F(ClaudeTest, AStopPressedAfterTheResultLeavesTheRunComplete) {
  // The sleep keeps the program alive after its result, so the stop lands while it is being
  // closed.
  stand_in(R"(echo '{"type": "result", "usage": {"input_tokens": 7}}'; sleep 30)");
  start();
  await<ContextUsage>();
  await<ContextUsage>();  // the result's own report: the program is being closed now
  cancel.cancel();

  EXPECT_EQ(must(finish()), (runs::RunOutcome{request.run_id, 0, 7}));
  EXPECT_THAT(sent<RunComplete>(), SizeIs(1));
}

TEST_F(ClaudeTest, TheRealProgramsRefusalOfRootIsPassedOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root is refused";
  // Started as root, the plain program gives up by itself, and its own words must show in the
  // brackets.
  program = testing::claude_program();
  EXPECT_THAT(run(), FailsWith(AllOf(StartsWith("Claude Agent stopped unexpectedly. ("), HasSubstr("root"))));
}

TEST_F(ClaudeTest, AnEndedSessionEndsTheRealProgramsRunAtOnce) {
  // Every request is refused, so a retry by the program would show as a second one below.
  model.otherwise(testing::refuse(401, R"({"message": ""})"));
  AgentError ended(AgentError::Kind::Unauthorized, "session expired — sign in again");
  ended.status = 401;
  EXPECT_EQ(run().error(), ended);
  EXPECT_EQ(model.requests().size(), 1);
}

TEST_F(ClaudeTest, TheRealProgramRunsALocalModelWithNoProxyAndNoSignIn) {
  model.then(say("Local."));
  request.model = {"ollama", "qwen3:8b"};
  request.reasoning_effort = "high";
  request.proxy_base_url.reset();
  request.local_runtime = LocalRuntime{.base_url = model.url(), .num_ctx = 32'768};
  // Fails when asked, so a run that succeeds shows that a local model needs no sign-in.
  services->access_token = [](const Cancel&) -> Result<std::string, AgentError> {
    return fail(AgentError(AgentError::Kind::Unauthorized, "signed out"));
  };
  must(run());
  EXPECT_EQ(said(), "Local.");
  auto first = model.request(0);
  EXPECT_THAT(first.target, StartsWith("/v1/messages"));
  EXPECT_FALSE(first.headers.get("authorization"));
  EXPECT_TRUE(first.mentions(R"("model":"qwen3:8b")"));

  stand_in(R"(env > "$0.env"; echo '{"type": "result"}')");
  must(run());
  // The added newline lets the first variable match in the same way as the others.
  auto variables = "\n" + data.read("stand-in.env");
  // The program picks among several models for its own work, so each of these names must point to
  // the local one.
  for (auto name : {"ANTHROPIC_SMALL_FAST_MODEL", "ANTHROPIC_DEFAULT_HAIKU_MODEL",
                    "ANTHROPIC_DEFAULT_SONNET_MODEL", "ANTHROPIC_DEFAULT_OPUS_MODEL"})
    EXPECT_THAT(variables, HasSubstr(fmt::format("\n{}=qwen3:8b\n", name)));
  // The `high` effort asked for above is not passed on for a local model.
  EXPECT_THAT(variables, Not(HasSubstr("CLAUDE_CODE_EFFORT_LEVEL")));
}

TEST_F(ClaudeTest, ReadsTextUsageAndCostAndSkipsTheRest) {
  // Without the expected effort the script exits silently and the run fails, so `xhigh` has to
  // arrive as `high`.
  stand_in(R"(test "$CLAUDE_CODE_EFFORT_LEVEL" = high || exit
    echo garbage; echo '[1]'
    usage='"usage": {"input_tokens": 10, "cache_read_input_tokens": 100, "output_tokens": 5}'
    echo '{"type": "assistant", "message": {'$usage', "content": [{"type": "thinking", "thinking": "hm"}]}}'
    echo '{"type": "assistant", "message": {'$usage', "content": [{"type": "text", "text": "Hi"}, {"type": "tool_use"}]}}'
    echo '{"type": "result", "total_cost_usd": 0.0123456, '$usage'}')");
  request.reasoning_effort = "xhigh";
  // 0.0123456 dollars are 12,345.6 millionths, rounded to 12,346. Tokens are 10 + 5, without the
  // 100 read from the cache.
  EXPECT_EQ(must(run()), (runs::RunOutcome{request.run_id, 12'346, 15}));
  // Three records carry the same usage, yet one report follows the estimate: an unchanged figure
  // is not sent again.
  EXPECT_THAT(event_types(), ElementsAre("meta", "context_usage", "context_usage", "thinking_delta",
                                         "text_delta", "run_complete"));
  // The context counts the cached part too: 10 + 100 + 5.
  EXPECT_EQ(sent<ContextUsage>().back().used, 115);
}

TEST_F(ClaudeTest, EachFaultEndsTheRunWithOneClearError) {
  // In the third script printf writes 1,000 zeros, of which 400 are quoted before the ellipsis.
  for (const auto& [script, message] : std::vector<std::pair<std::string, std::string>>{
           {"echo garbage", "Claude Agent stopped unexpectedly."},
           {"echo 'out of memory' >&2; kill -9 $$", "Claude Agent stopped unexpectedly. (out of memory)"},
           {"printf '%01000d\\n' 0 >&2",
            fmt::format("Claude Agent stopped unexpectedly. ({}…)", std::string(400, '0'))},
           {R"(echo '{"type": "result", "is_error": true, "subtype": "error_max_turns"}')",
            "error_max_turns"},
       }) {
    stand_in(script);
    EXPECT_THAT(run(), FailsWith(message));
  }
  // Refusals from the sign-in come through unchanged, with no prefix.
  for (const AgentError& refusal : {AgentError(AgentError::Kind::Unauthorized, "sign in first"),
                                    AgentError::internal("could not read the stored sign-in")}) {
    services->access_token = [&](const Cancel&) -> Result<std::string, AgentError> { return fail(refusal); };
    EXPECT_EQ(run().error(), refusal);
  }
  // A folder is no program, so it counts as not installed.
  program = data.path();
  EXPECT_THAT(run(), FailsWith(StartsWith("Claude Agent isn't installed yet.")));
  // `program` is still a folder, yet the blank proxy is what gets reported, because `drive` reads
  // the upstream settings before it looks for the program.
  request.proxy_base_url = " ";
  EXPECT_THAT(run(), FailsWith("the Claude Agent engine was started without a proxy URL"));
  EXPECT_THAT(sent<RunComplete>(), IsEmpty());
}

}  // namespace
}  // namespace zuvo::claude
