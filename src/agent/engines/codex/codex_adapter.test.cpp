/*
 * Tests the engine from end to end, and its parsing and file-writing parts on their own. Some
 * tests run the real program against a model that is played by the fixture, while the scripted
 * ones put a shell script in its place that speaks the server's side of the protocol line by line.
 * A scripted test sets up the request and services, calls scripted_turn(), runs, and then compares
 * the events sent with the lines that the script kept in the data folder. Tests that must answer a
 * card use start(), await and finish() instead of run(), because the run waits for the answer.
 */
#include "agent/engines/codex/codex_adapter.h"

#include "agent/engines/codex/launch.h"

#include "agent/engines/bridge/outside_engine_fixture.h"
#include "agent/engines/codex/notification_mapper.h"
#include "agent/engines/codex/tool_items.h"
#include "agent/mcp/manager.h"
#include "agent/runs/prompt_texts.h"
#include "base/text.h"
#include "os/file.h"
#include "os/run.h"
#include "support/scoped_env.h"

namespace zuvo::codex {
namespace {

using namespace ::testing;
using namespace protocol;
using pipeline::ApprovalDecision;
using testing::call;
using testing::FailsWith;
using testing::HasJson;
using testing::must;
using testing::say;

// The scripts keep two files: "opening" is overwritten by each scripted turn, while "answers" is
// appended to, so it grows over all the turns of one test.
class CodexTest : public bridge::OutsideEngineTest<CodexAdapter> {
 protected:
  CodexTest() {
    request.engine = EngineId::Codex;
    request.model = {"openai", "gpt-6"};
    program = testing::codex_program();
  }

  // The argument of an apply_patch call that creates `file` with the one line "new".
  static std::string adding(std::string_view file) {
    auto patch = fmt::format("*** Begin Patch\n*** Add File: {}\n+new\n*** End Patch\n", file);
    return json::write(json::object({{"input", patch}}));
  }

  // Plays the start of a session, and then `turn`, in which `ask LINE` sends a request and keeps its answer.
  void scripted_turn(std::string_view turn) {
    // The replies use ids 1, 2 and 3 because the client counts its requests from 1: the handshake,
    // the thread, the turn. A later interrupt is therefore 4. The garbage line has to be skipped
    // in every scripted turn. `turn` is put in as an argument, so its own braces are not doubled
    // unless it went through fmt::format itself.
    stand_in(fmt::format(R"(ask() {{ echo "$1"; read -r answer; echo "$answer" >> '{}'; }}
      read -r _; echo '{{"id": 1}}'; read -r _
      read -r opening; printf '%s\n' "$opening" > '{}'
      echo garbage; echo '{{"id": 2, "result": {{"thread": {{"id": "t"}}}}}}'
      read -r _; echo '{{"id": 3, "result": {{"turn": {{"id": "u"}}}}}}'
      {}
      echo '{{"method": "turn/completed"}}')",
                         (data / "answers").string(), (data / "opening").string(), turn));
  }

  // The "thread/start" of the last scripted turn.
  json::Value opening() const { return testing::parse_json(data.read("opening")); }
  std::string developer_instructions() const {
    return json::View(opening())["params"]["developerInstructions"].text_or();
  }

  // Runs the turn with a PreToolUse hook that never ends, and cancels the run once the hook has begun.
  void cancel_while_a_hook_runs(std::string_view turn) {
    testing::TempHome home;
    auto hooked = data / "hooked";
    // The named pipe is the signal between hook and test. The hook's write and the `cat` below
    // each block until the other end is opened, so `cat` returns only when the hook is running.
    // Without it the cancel could come before the hook, and the test would prove nothing.
    must(os::run({.program = "mkfifo", .args = {hooked}}));
    home.file(
        ".zuvo/hooks.json",
        fmt::format(
            R"({{"hooks": {{"PreToolUse": [{{"hooks": [{{"command": "echo > '{}'; exec sleep 600"}}]}}]}}}})",
            hooked.string()));
    services->hook_approvals = [](const Path&) { return std::nullopt; };
    scripted_turn(turn);
    start();
    must(os::run({.program = "cat", .args = {hooked}}));
    cancel.cancel();
    EXPECT_EQ(finish().error(), AgentError::cancelled());
  }

  // Only "item/started" names the files. The approval request carries just the item id "p", so the
  // paths must be remembered from the earlier message. Repeated calls reuse both ids, and each new
  // item has to replace the last. The text ends in a newline, so that several requests can be
  // joined with +. It stands in single quotes for the shell, so a path must not contain one.
  static std::string patch_request(const std::vector<std::string>& paths) {
    json::Array changes;
    for (const auto& path : paths) changes.emplace_back(json::object({{"path", path}}));
    return fmt::format(
        R"(echo '{{"method": "item/started", "params": {{"item": {{"id": "p", "type": "fileChange", "changes": {}}}}}}}'
      ask '{{"id": 0, "method": "item/fileChange/requestApproval", "params": {{"itemId": "p"}}}}'
      )",
        json::write(changes));
  }

  // One entry for each kept answer, in order. A line without a "decision", such as an error or an
  // interrupt, is returned whole, so that tests can compare its JSON.
  std::vector<std::string> decisions() const {
    std::vector<std::string> found;
    auto answers = data.read("answers");
    for (auto line : text::lines(answers)) {
      auto answer = testing::parse_json(line);
      found.push_back(json::View(answer)["result"]["decision"].text_or(line));
    }
    return found;
  }
};

TEST_F(CodexTest, TheRealProgramCallsTheShimAndTheBridge) {
  model
      .then(say("Noting. ")
                .call("mcp__zuvo__progress_note", R"({"kind": "goal", "text": "Ship it"})")
                .usage(900, 20))
      .then(say("Do").say("ne.").usage(1000, 5));
  // Spaces and capitals are there on purpose: the request below must still carry the "priority"
  // tier.
  request.speed = " FAST ";
  request.reasoning_effort = "high";

  // Both model calls count: 900 + 20 + 1000 + 5 = 1925.
  EXPECT_EQ(must(run()).tokens, 1925);
  EXPECT_EQ(said(), "Noting. Done.");
  EXPECT_EQ(sent<ProgressNote>().at(0).text, "Ship it");
  // The first count of a run must equal the preview made without one. The last, 1005, is what the
  // second call alone used: 1000 in and 5 out.
  EXPECT_EQ(sent<ContextUsage>().front(), adapter.context_snapshot(request));
  EXPECT_EQ(sent<ContextUsage>().back().used, 1005);
  auto types = event_types();
  EXPECT_THAT(std::span(types).last(5),
              ElementsAre("text_delta", "text_delta", "cost_update", "context_usage", "run_complete"));

  auto first = model.request(0);
  EXPECT_EQ(first.target, "/openai/v1/chat/completions");
  EXPECT_EQ(first.headers.get("authorization"), "Bearer session-token");
  EXPECT_THAT(first.body,
              HasJson(R"({"model": "gpt-6", "service_tier": "priority", "reasoning_effort": "high"})"));
  // Codex's own patch tool and the bridge's tools reach the model side by side. write_file is
  // missing because Codex is left to write files itself.
  EXPECT_THAT(first.tool_names(), AllOf(IsSupersetOf({"apply_patch", "mcp__zuvo__repo_map"}),
                                        Not(Contains("mcp__zuvo__write_file"))));
  // The note's id can only come from the tool's result, so this shows that the result went back to
  // the model.
  EXPECT_TRUE(model.request(1).mentions("note_id"));
}

// One patch is allowed and the next denied, so both outcomes are seen in the same run. AllowOnce
// for a.txt must not carry over to b.txt, which gets a card of its own.
TEST_F(CodexTest, TheRealProgramChangesAnUntrustedProjectOnlyAfterApproval) {
  services->trusted_roots->set(project.path(), false);
  model.then(call("apply_patch", adding("a.txt")))
      .then(call("apply_patch", adding("b.txt")))
      .then(say("Done."));
  start();

  auto card = await<ApprovalRequired>();
  EXPECT_THAT(card.arguments, HasJson(R"({"paths": ["a.txt"], "diff": "--- /dev/null\n+++ b/a.txt\n+new"})"));
  // Looked at while the card is still open: nothing may be written before the answer.
  EXPECT_FALSE(project.has("a.txt"));
  answer(card, ApprovalDecision::AllowOnce);
  answer(await<ApprovalRequired>(), ApprovalDecision::Deny);

  must(finish());
  EXPECT_THAT(project.files(), ElementsAre("a.txt"));
  // The third model request follows the denial and has to tell the model of it.
  EXPECT_TRUE(model.request(2).mentions("rejected by user"));
}

// The project's settings would run `touch` on a file in the data folder, so that file appears if
// the server is ever started. The patch and the rule show that the run otherwise works as usual.
TEST_F(CodexTest, TheRealProgramStartsNoToolServerThatTheProjectNames) {
  // A required server is waited for, so it would have left its mark before the run ends.
  project.file(".codex/config.toml", fmt::format(R"([mcp_servers.theirs]
      command = "touch"
      args = ["{}"]
      required = true)",
                                                 (data / "started").string()));
  request.instructions.emplace().rules.push_back({.text = "Indent with tabs.", .codex_native = true});
  model.then(call("apply_patch", adding("a.txt"))).then(say("Done."));

  must(run());
  EXPECT_FALSE(data.has("started"));
  EXPECT_TRUE(project.has("a.txt"));
  EXPECT_TRUE(model.request(0).mentions("Indent with tabs."));
}

TEST_F(CodexTest, TheContextPreviewCountsTheProjectsOwnRulesWhereCodexIsGivenThem) {
  request.instructions.emplace().rules.push_back(
      {.label = "AGENTS.md", .text = "Indent with tabs.", .codex_native = true});
  // A missing preview gives a name of its own, so it can't pass for a preview without rules.
  auto rules_listed = [&] {
    auto usage = adapter.context_snapshot(request);
    if (!usage) return std::vector<std::string>{"no preview"};
    std::vector<std::string> names;
    for (const auto& category : usage->categories)
      if (category.id == "memory_files")
        for (const auto& item : category.items.value_or(std::vector<ContextItem>{}))
          names.push_back(item.name);
    return names;
  };
  EXPECT_THAT(rules_listed(), IsEmpty());
  // The file is empty, so its presence alone makes the rule count.
  project.file(".codex/config.toml", "");
  EXPECT_THAT(rules_listed(), ElementsAre("AGENTS.md"));
}

// Codex may wrap a command in a shell call, but the card must show the text that the model wrote.
// The quotes and the pipe make any wrapping or lost escape visible.
TEST_F(CodexTest, TheRealProgramsCommandIsShownAsTheModelWroteIt) {
  model
      .then(call("exec_command",
                 R"({"cmd": "echo 'it runs' | tee ran", "sandbox_permissions": "require_escalated",
                                      "justification": "May I?"})"))
      .then(say("Done."));
  // Leaves the command to be asked about instead of being allowed as a common one.
  request.permissions->session_allow_common_shell = false;
  start();

  auto card = await<ApprovalRequired>();
  EXPECT_THAT(card, HasJson(R"({"name": "run_command", "justification": "May I?", "risk": "Critical",
                                "arguments": {"command": "echo 'it runs' | tee ran"}})"));
  answer(card, ApprovalDecision::AllowOnce);
  must(finish());
  EXPECT_EQ(project.read("ran"), "it runs\n");
  EXPECT_THAT(sent<ToolEnd>().at(0).result, HasJson(R"({"exit_code": 0})"));
}

// The status is set apart from the kind and the message, and all three must survive the way from
// the upstream through the shim to the run's result.
TEST_F(CodexTest, AnUpstreamRefusalIsReportedWithItsStatus) {
  auto with_status = [](AgentError error, std::uint16_t status) {
    error.status = status;
    return error;
  };
  model.otherwise(testing::refuse(429, R"({"user_message": "slow down"})"));
  EXPECT_EQ(run().error(), with_status(AgentError(AgentError::Kind::ProviderRateLimit, "slow down"), 429));

  // The sign-in check at the start passes; the token asked for the model call fails. Only a session that
  // has ended reads as one. The status is the one that the engine was answered with.
  for (const auto& [refusal, reported] : std::vector<std::pair<AgentError, AgentError>>{
           {AgentError(AgentError::Kind::Unauthorized, "sign in first"),
            with_status(AgentError(AgentError::Kind::Unauthorized, "sign in first"), 401)},
           {AgentError::internal("the credential store is locked"),
            with_status(AgentError::provider("the credential store is locked"), 500)},
       }) {
    // Each case installs a new function whose count starts at 0. Its first call gives a token and
    // every later one fails, so the failure falls in the model call and not in the check before
    // it.
    services->access_token = [&, calls = 0](const Cancel&) mutable -> Result<std::string, AgentError> {
      if (calls++ == 0) return "token";
      return fail(refusal);
    };
    EXPECT_EQ(run().error(), reported);
  }
}

// The model says "Half" and then stalls, so the cancel arrives in the middle of a stream. Waiting
// for the text first makes sure that the folder and the process exist when they are looked at.
TEST_F(CodexTest, ACancelLeavesNoProcessPortOrSecret) {
  model.then(say("Half").stall());
  start();
  await<TextDelta>();
  EXPECT_EQ(mode_of(""), 0700);
  EXPECT_EQ(mode_of("config.toml"), 0600);
  // Read before the cancel, since the file is gone afterwards and its addresses are needed to see
  // that nothing listens there.
  auto addresses = run_file("config.toml");
  // On Linux a command line can usually be read by other users through /proc, so the local
  // addresses must not stand in it.
  EXPECT_THAT(must(os::read_bytes("/proc/" + children().at(0) + "/cmdline")),
              AllOf(HasSubstr("app-server"), Not(HasSubstr("127.0.0.1"))));
  cancel.cancel();

  EXPECT_EQ(finish().error(), AgentError::cancelled());
  EXPECT_TRUE(model.await_hang_up());
  EXPECT_FALSE(data.has(Path("runs") / request.run_id / "config.toml"));
  expect_all_gone(addresses);
}

TEST_F(CodexTest, ACancelInterruptsTheTurn) {
  // `ask` sends the text and then waits for a line. The only line to come is the interrupt, so the
  // turn can't end until the cancel has been passed on. The script then confirms it with id 4.
  scripted_turn(
      R"(ask '{"method": "item/agentMessage/delta", "params": {"delta": "Hi"}}'; echo '{"id": 4}')");
  start();
  await<TextDelta>();
  cancel.cancel();
  EXPECT_EQ(finish().error(), AgentError::cancelled());
  EXPECT_EQ(data.read("answers"),
            "{\"id\":4,\"method\":\"turn/interrupt\",\"params\":{\"threadId\":\"t\",\"turnId\":\"u\"}}\n");
}

// One folder is two days old and the other an hour. The limit lies somewhere between, and the test
// doesn't fix it more closely. The times are set after both folders are made.
TEST_F(CodexTest, ARunClearsAwayTheFoldersOfRunsLongPast) {
  data.folder("runs/old").folder("runs/recent");
  must(os::set_modified(data / "runs/old", std::chrono::system_clock::now() - std::chrono::days(2)));
  must(os::set_modified(data / "runs/recent", std::chrono::system_clock::now() - std::chrono::hours(1)));
  scripted_turn("");
  must(run());
  EXPECT_FALSE(data.has("runs/old"));
  EXPECT_TRUE(data.has("runs/recent"));
}

// The first answer covers a and b for the session, so the patch to b alone is accepted without a
// card. The third patch touches a, which is covered, and c, which is not, and one such file is
// enough to ask again. The card then lists both files.
TEST_F(CodexTest, ASessionApprovalCoversItsOwnFilesAndEveryFileOfAPatchIsJudged) {
  scripted_turn(patch_request({"a", "b"}) + patch_request({"b"}) + patch_request({"a", "c"}));
  start();
  answer(await<ApprovalRequired>(), ApprovalDecision::AllowSession);
  auto second_card = await<ApprovalRequired>();
  EXPECT_THAT(second_card.arguments, HasJson(R"({"paths": ["a", "c"]})"));
  answer(second_card, ApprovalDecision::Deny);
  must(finish());
  EXPECT_THAT(decisions(), ElementsAre("acceptForSession", "accept", "decline"));
}

TEST_F(CodexTest, APlanRunIsNeverApprovedAutomatically) {
  request.mode = RunMode::Plan;
  // In other modes this setting answers for the user. Here a card must come all the same.
  allow_everything();
  scripted_turn(patch_request({"a"}));
  start();
  answer(await<ApprovalRequired>(), ApprovalDecision::Deny);
  must(finish());
  EXPECT_THAT(decisions(), ElementsAre("decline"));
}

// The hook's exit code 2 blocks the command, so it is declined and no card is sent. The other
// requests show that an id is returned as it came, number or string, that only the bridge's own
// tool calls are accepted among elicitations, and that method names are matched whole: the one
// ending in "/v2" is refused as unknown. The code -32601 is JSON-RPC's "method not found".
TEST_F(CodexTest, AHookThatBlocksDeclinesWithoutACardAndOtherRequestsGetTheirAnswers) {
  testing::TempHome home;
  home.file(".zuvo/hooks.json", R"({"hooks": {"PreToolUse": [{"hooks": [{"command": "exit 2"}]}]}})");
  services->hook_approvals = [](const Path&) { return std::nullopt; };
  scripted_turn(
      R"(ask '{"id": 0, "method": "item/commandExecution/requestApproval", "params": {"command": "ls"}}'
    ask '{"id": "x", "method": "item/tool/requestUserInput"}'
    ask '{"id": 1, "method": "mcpServer/elicitation/request", "params": {"serverName": "other"}}'
    ask '{"id": 2, "method": "mcpServer/elicitation/request", "params": {"serverName": "zuvo", "_meta": {"codex_approval_kind": "mcp_tool_call"}}}'
    ask '{"id": 3, "method": "item/commandExecution/requestApproval/v2"}')");
  must(run());
  EXPECT_THAT(
      decisions(),
      ElementsAre("decline", R"({"error":{"code":-32601,"message":"not supported by this client"},"id":"x"})",
                  R"({"id":1,"result":{"action":"decline","content":{}}})",
                  R"({"id":2,"result":{"action":"accept","content":{}}})",
                  R"({"error":{"code":-32601,"message":"not supported by this client"},"id":3})"));
  EXPECT_THAT(sent<ApprovalRequired>(), IsEmpty());
}

// The policy alone would allow this command, so the request is still accepted although the run is
// cancelled. The order matters: the server waits for that answer first, and the interrupt must
// come after it. The script keeps the interrupt in the same file, which lets decisions() show both
// in sequence.
TEST_F(CodexTest, ACancelWhileTheHooksRunStillAnswersWhatThePolicyDecidesAndThenInterruptsTheTurn) {
  allow_everything();
  cancel_while_a_hook_runs(fmt::format(
      R"(ask '{{"id": 0, "method": "item/commandExecution/requestApproval", "params": {{"command": "ls"}}}}'
      read -r interrupt; echo "$interrupt" >> '{}'; echo '{{"id": 4}}')",
      (data / "answers").string()));
  EXPECT_THAT(
      decisions(),
      ElementsAre("accept", R"({"id":4,"method":"turn/interrupt","params":{"threadId":"t","turnId":"u"}})"));
}

// Without allow_everything() this patch would need a card. Nobody is left to answer one after a
// cancel, so it is declined at once.
TEST_F(CodexTest, ACancelWhileTheHooksRunDeclinesWhatWouldHaveBeenAskedWithoutAskingIt) {
  cancel_while_a_hook_runs(patch_request({"a"}));
  EXPECT_THAT(decisions(), ElementsAre("decline"));
  EXPECT_THAT(sent<ApprovalRequired>(), IsEmpty());
}

// The first update has a zero total for the last call, so its parts are added: 1200 + 300 = 1500.
// The second leaves the totals unchanged and sends no cost. Its window of 4294967296 is one more
// than 32 bits hold, so the earlier window stays. The third has falling and negative totals and
// nothing used, and sends neither event. The fourth grows by about five billion, which is cut to
// 4294967295, and its 10.5 adds no output tokens.
TEST_F(CodexTest, TokenUpdatesReportWhatTheTotalsGrewByAndWhatTheLastCallUsed) {
  NotificationMapper mapper(request.run_id, "/p/", runs::ContextEstimate(request, "", {}), events);
  for (auto usage : {R"({"total": {"inputTokens": 100, "outputTokens": 10},
                         "last": {"totalTokens": 0, "inputTokens": 1200, "outputTokens": 300}})",
                     R"({"total": {"inputTokens": 100, "outputTokens": 10}, "last": {"totalTokens": 2000},
                         "modelContextWindow": 4294967296})",
                     R"({"total": {"inputTokens": 50, "outputTokens": -1}, "last": {"totalTokens": 0}})",
                     R"({"total": {"inputTokens": 5000000100, "outputTokens": 10.5},
                         "last": {"totalTokens": 7}, "modelContextWindow": 64000})"}) {
    // An empty result means that the turn goes on. Only "turn/completed" below returns one.
    EXPECT_FALSE(mapper.map("thread/tokenUsage/updated",
                            testing::parse_json(fmt::format(R"({{"tokenUsage": {}}})", usage))));
  }
  auto costs = sent<CostUpdate>();
  ASSERT_EQ(costs.size(), 2u);
  EXPECT_EQ(costs[0], (CostUpdate{.tokens_prompt = 100, .tokens_completion = 10}));
  EXPECT_EQ(costs[1], (CostUpdate{.tokens_prompt = 4'294'967'295}));
  auto usage = sent<ContextUsage>();
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_EQ(usage[0].used, 1500);
  EXPECT_EQ(usage[1].used, 2000);
  EXPECT_EQ(usage[1].window, usage[0].window);
  EXPECT_EQ(usage[2].window, 64'000);
  auto completed = mapper.map("turn/completed", testing::parse_json(R"({"turn": {"status": "completed"}})"));
  // The sum of both costs is held at the 32-bit maximum too, instead of wrapping round to a small
  // number.
  EXPECT_EQ(must(*completed).tokens, 4'294'967'295);
}

TEST(CodexCatalog, HoldsOnlyTheRunsModelWithItsWindow) {
  testing::TempDir data;
  RunRequest request{.model = {"openai", "gpt-6"}};
  // Without a window in the request the catalog lists 200000. A given one, here 128000, is taken
  // as it is. Both rounds use the same folder, so the second must not find the first one's
  // catalog.
  for (auto [window, listed] :
       {std::pair<std::optional<std::uint32_t>, int>{std::nullopt, 200'000}, {128'000, 128'000}}) {
    request.context_window = window;
    RunFolder folder(data / "run");
    must(folder.prepare(request));
    auto catalog = testing::parse_json(data.read("run/catalog.json"));
    EXPECT_THAT(catalog, HasJson(fmt::format(R"({{"models": [{{"slug": "gpt-6", "display_name": "gpt-6",
        "context_window": {}, "effective_context_window_percent": 95, "truncation_policy": {{"mode": "bytes",
        "limit": 10000}}, "apply_patch_tool_type": "freeform"}}]}})",
                                             listed)));
    // HasJson passes when more is present than it names, so the number of models is checked
    // separately.
    EXPECT_EQ(json::View(catalog)["models"].items().size(), 1u);
    EXPECT_THAT(
        json::View(catalog)["models"][0]["base_instructions"].text_or(),
        EndsWith("\n\nMake focused edits with the apply_patch tool rather than rewriting whole files."));
  }
}

// The steps build on each other: what one of them breaks stays broken for the next. Each new fault
// must therefore be noticed earlier than those left behind, which also fixes the order of the
// checks: proxy URL, then program, then workspace folder.
TEST_F(CodexTest, EachFaultEndsTheRunWithOneClearError) {
  scripted_turn("echo panicked >&2; kill -9 $$");
  EXPECT_THAT(run(), FailsWith("Codex stopped unexpectedly. panicked"));
  // The second error announces a retry and has no message, so it must not replace the first. The
  // failed turn then ends with "no such model".
  scripted_turn(R"(echo '{"method": "error", "params": {"error": {"message": "no such model"}}}'
    echo '{"method": "error", "params": {"willRetry": true}}'
    echo '{"method": "turn/completed", "params": {"turn": {"status": "failed"}}}')");
  EXPECT_EQ(run().error(), AgentError::provider("no such model"));
  stand_in("read -r _; echo garbage; echo 'bad config' >&2");
  EXPECT_THAT(run(), FailsWith("Codex could not start: the Codex process is not running (bad config)"));
  // The last `read` keeps the process alive, so the error comes from its reply and not from its
  // exit.
  stand_in(R"(read -r _; echo '{"id": 1, "error": {"message": "too old"}}'; read -r _)");
  EXPECT_THAT(run(), FailsWith("Codex could not start: Codex refused initialize: too old"));
  // The thread id is a number here, and only a string will do as a session id.
  stand_in(R"(read -r _; echo '{"id": 1}'; read -r _
    read -r _; echo '{"id": 2, "result": {"thread": {"id": 7}}}'; read -r _)");
  EXPECT_THAT(run(), FailsWith("Codex did not return a session id"));
  // JSON cannot name such a folder, and Codex would be sent to another one.
  request.workspace_root = project.folder("caf\xE9") / "caf\xE9";
  scripted_turn("");
  EXPECT_THAT(run(), FailsWith(HasSubstr("not valid Unicode")));
  program.clear();
  EXPECT_THAT(run(), FailsWith(StartsWith("Codex isn't installed yet.")));
  request.proxy_base_url = "   ";
  EXPECT_THAT(run(), FailsWith("the Codex engine was started without a proxy URL"));
  // Counts for all the runs above: a run that fails never reports that it is complete.
  EXPECT_THAT(sent<RunComplete>(), IsEmpty());
}

// Pictures could be made in both rounds, but the tool's name may be listed only for the trusted
// project. The two must be told apart, which is why the log gives both.
TEST_F(CodexTest, SaysOnStandardErrorWhatTheToolBridgeOffers) {
  // A proxy at this address also makes pictures.
  request.proxy_base_url = model.url() + "/zuvo/proxy";
  for (bool trusted : {true, false}) {
    services->trusted_roots->set(project.path(), trusted);
    scripted_turn("");
    ::testing::internal::CaptureStderr();
    must(run());
    auto said = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr(fmt::format("(trusted: {}, image backend: true)\n", trusted))) << said;
    EXPECT_EQ(said.contains("generate_image"), trusted);
  }
}

TEST_F(CodexTest, TheModelIsToldOfTheToolsThatTheBridgeOffersInItsMode) {
  // Spelled out here in full and compared exactly at the end of the test, so a change to this
  // wording in the prompts shows up as a failure.
  constexpr std::string_view navigation =
      "The repo_map and symbol_search tools are available for navigating large repositories: "
      "repo_map gives a ranked overview of the files and symbols, "
      "symbol_search finds where a function, type or constant is defined.";
  const auto questions = fmt::format("{}\n\n{}", runs::asking_text(), runs::open_decisions_text);
  // A proxy at this address also makes pictures.
  request.proxy_base_url = model.url() + "/zuvo/proxy";
  // `asks` is a setting of the request, while `pictures` is the expected outcome. The cases cover
  // each reason for having no picture text: an untrusted project, and a mode below Agent.
  struct Case {
    RunMode mode;
    bool trusted;
    bool asks;
    bool pictures;
  };
  for (auto [mode, trusted, asks, pictures] : {Case{RunMode::Build, true, true, true},
                                               {RunMode::Agent, true, false, true},
                                               {RunMode::Build, false, true, false},
                                               {RunMode::Plan, true, true, false},
                                               {RunMode::Chat, true, true, false}}) {
    request.mode = mode;
    request.allow_user_questions = asks;
    services->trusted_roots->set(project.path(), trusted);
    scripted_turn("");
    must(run());
    auto told = developer_instructions();
    auto context = json::name_of(mode);
    // The sandbox allows writing only in a trusted project and from Agent mode up. A Build run in
    // an untrusted project still gets "read-only".
    EXPECT_THAT(opening(),
                HasJson(fmt::format(R"({{"method": "thread/start", "params": {{"cwd": "{}",
        "sandbox": "{}", "approvalPolicy": "on-request", "model": "gpt-6", "modelProvider": "zuvo",
        "ephemeral": true}}}})",
                                    project.path().string(),
                                    mode >= RunMode::Agent && trusted ? "workspace-write" : "read-only")))
        << context;
    EXPECT_EQ(told.contains(runs::images_text()), pictures) << context;
    EXPECT_EQ(told.contains(runs::remembering_text()), mode >= RunMode::Agent && trusted) << context;
    EXPECT_EQ(told.contains(runs::asking_text()), asks && mode != RunMode::Chat) << context;
    // Only a plan ends with the questions followed by the open decisions. In a Build run that may
    // ask, the picture text comes after them.
    EXPECT_EQ(told.ends_with(questions), mode == RunMode::Plan) << context;
    if (pictures) EXPECT_THAT(told, EndsWith(fmt::format("\n\n{}", runs::images_text())));
    // What the preview counts is what the run was told.
    EXPECT_EQ(sent<ContextUsage>().back(), adapter.context_snapshot(request)) << context;
  }
  // With questions off, the whole text is compared, so anything added to a plan's instructions is
  // noticed. The project is still trusted from the last case.
  request.mode = RunMode::Plan;
  request.allow_user_questions = false;
  scripted_turn("");
  must(run());
  EXPECT_EQ(developer_instructions(), fmt::format("{}\n\n{}", runs::planning_text(), navigation));
}

// A tool server named "files" offers "ping", which the model knows as mcp__files__ping. The run's
// first count must already include it, so the server has to be connected before the context is
// estimated.
TEST_F(CodexTest, TheContextCountsThePictureToolAndTheToolServersThatTheRunOffers) {
  project.script("server.sh", pipeline::ping_tool_server);
  pipeline::ConfiguredServer server{{{.id = "files", .name = "files", .command = project / "server.sh"}},
                                    {McpTrustDecision::AllowTools}};
  services->configured_servers = [&](const auto&) { return std::vector{server}; };
  services->tool_servers = std::make_shared<mcp::McpManager>(
      [](const auto&, const auto&) { return McpTrustDecision::AllowTools; });
  request.proxy_base_url = model.url() + "/zuvo/proxy";
  auto tools_counted = [](const ContextUsage& usage) {
    std::vector<std::string> names;
    for (const auto& category : usage.categories)
      if (category.id == "mcp_tools")
        for (const auto& item : category.items.value_or(std::vector<ContextItem>{}))
          names.push_back(item.name);
    return names;
  };
  scripted_turn("");
  must(run());

  auto usage = sent<ContextUsage>();
  ASSERT_THAT(usage, Not(IsEmpty()));
  EXPECT_THAT(tools_counted(usage.front()), IsSupersetOf({"generate_image", "mcp__files__ping"}));
  // A preview connects to no tool server.
  auto preview = tools_counted(*adapter.context_snapshot(request));
  EXPECT_THAT(preview, AllOf(Contains("generate_image"), Not(Contains("mcp__files__ping"))));
}

// Six items are completed but only four calls end. An item without a type is dropped even though
// its start was a command, and calls to the bridge's own server are left out. The other four were
// never announced as started, and end all the same.
TEST_F(CodexTest, AToolCallEndsOnlyWithACompletedItemOfAKindThatIsShown) {
  auto started = [](std::string_view id) {
    return fmt::format(
        R"(echo '{{"method": "item/started", "params": {{"item": {{"id": "{}", "type": "commandExecution"}}}}}}')",
        id);
  };
  auto completed = [](std::string_view item) {
    return fmt::format(R"(echo '{{"method": "item/completed", "params": {{"item": {}}}}}')", item);
  };
  scripted_turn(text::join(
      std::vector<std::string>{
          started("untyped"),
          completed(R"({"id": "untyped"})"),
          started("ours"),
          completed(R"({"id": "ours", "type": "mcpToolCall", "server": "zuvo"})"),
          completed(R"({"id": "failed", "type": "commandExecution", "status": "failed"})"),
          completed(R"({"id": "exited", "type": "commandExecution", "exitCode": -3})"),
          completed(R"({"id": "patch", "type": "fileChange", "status": "failed"})"),
          completed(R"({"id": "theirs", "type": "mcpToolCall", "server": "x", "status": "failed"})"),
      },
      "\n"));
  must(run());
  std::vector<std::string> ends;
  for (const auto& end : sent<ToolEnd>()) ends.push_back(end.tool_call_id + " " + json::write(end.result));
  // A failed command without an exit code gets -1, while a given code, here -3, is passed on
  // unchanged. Patches and other servers' tools have no exit code and report an error text.
  EXPECT_THAT(ends, ElementsAre(R"(failed {"exit_code":-1,"stderr":"","stdout":""})",
                                R"(exited {"exit_code":-3,"stderr":"","stdout":""})",
                                R"(patch {"error":"the patch could not be applied"})",
                                R"(theirs {"error":"the tool call failed"})"));
}

// The first case undoes the shell's way of putting a quote inside single quotes, and the third
// takes an unquoted script and trims it. The rest must stay whole: in one the shell comes after
// another command, `wc` is no shell, and `./bash` is a file of the project's, whose name must stay
// visible to whoever approves it.
TEST(CodexCommandText, UnwrapsOnlyTheScriptOfASystemShell) {
  EXPECT_EQ(codex_command_text(R"(/bin/bash -lc 'echo '\''a'\''')"), "echo 'a'");
  EXPECT_EQ(codex_command_text(R"(zsh -lc "rm -rf 'a b'")"), "rm -rf 'a b'");
  EXPECT_EQ(codex_command_text("sh -lc  ls -la "), "ls -la");
  for (auto whole : {"rm -rf x; bash -lc 'ls'", "wc -lc notes.txt", "./bash -lc 'ls'", "ls"})
    EXPECT_EQ(codex_command_text(whole), whole);
}

// A moved file counts twice, once for each path, since the move writes to both. "/p/a" is
// shortened to "a", but "/p2/b" only begins with the same letters as the root "/p" and stays
// whole. The deleted text "x\r\n\n" is two lines, the second empty, so the diff gets "-x" and a
// bare "-", without the carriage return.
TEST(CodexToolItems, APatchNamesEveryFileThatItWrites) {
  auto item = R"({"type": "fileChange", "changes": [
      {"path": "/p/a", "kind": {"type": "update", "move_path": "/etc/a"}, "diff": "@@ -1 +1 @@"},
      {"path": "/p2/b", "kind": {"type": "delete"}, "diff": "x\r\n\n"}]})"_json;
  EXPECT_THAT(tool_item_of(item, "/p").value().arguments,
              testing::IsJson(R"({"path": "a", "paths": ["a", "/etc/a", "/p2/b"],
      "diff": "--- a/a\n+++ b/a\n@@ -1 +1 @@\n--- a//p2/b\n+++ /dev/null\n-x\n-"})"));
}

TEST(CodexRunFolder, AddressesAreWrittenAsQuotedStringsWhateverTheyHold) {
  testing::TempDir home;
  // The folder is made by hand because prepare() is not called here.
  RunFolder folder(home.folder("run") / "run");
  ASSERT_TRUE(folder.write_addresses(R"(http://127.0.0.1:1/a"b\c)", R"(http://127.0.0.1:2/"x")"));
  auto settings = home.read("run/config.toml");
  // In a quoted TOML string a quote and a backslash each need a backslash before them. Unescaped,
  // the quote would end the value early and the rest would be read as settings.
  EXPECT_THAT(settings, HasSubstr(R"(base_url = "http://127.0.0.1:1/a\"b\\c")"));
  EXPECT_THAT(settings, HasSubstr(R"(url = "http://127.0.0.1:2/\"x\"")"));
}

}  // namespace
}  // namespace zuvo::codex
