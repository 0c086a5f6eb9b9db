/*
 * Runs the helper tools through the built-in engine, with one scripted model that plays both the
 * agent and its helpers; `is_helper` tells their requests apart. Requests are numbered in the
 * order in which the model gets them, so the agent's opening request is 0 and its helpers follow.
 * The checks look at what the user was shown as events, what the models were sent, and what the
 * tool gave back to the agent. Two cases build the tool by hand with a broken provider, and the
 * last one checks the one-line step summaries alone.
 */
#include "agent/engines/builtin/helpers/helper_tool.h"

#include "agent/engines/builtin/engine_fixture.h"
#include "agent/engines/builtin/helpers/helper_steps.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "base/uuid.h"
#include "support/scoped_env.h"

namespace zuvo::builtin {
namespace {

using namespace ::testing;
using namespace zuvo::testing;
using namespace protocol;

class Helpers : public EngineTest {
 protected:
  // The agent makes these calls and then ends; `helper` answers for its helpers.
  void script(ModelReply calls, ScriptedModel::Chooser helper) {
    // The queued reply goes to the agent, whose request comes before there is a helper to ask.
    model.then(std::move(calls));
    // From then on the predicate decides: the agent's next request gets `Done.`, which ends its
    // run.
    model.otherwise(
        [helper](const ModelRequest& sent) { return is_helper(sent) ? helper(sent) : say("Done."); });
  }

  std::size_t helper_calls() const { return std::ranges::count_if(model.requests(), is_helper); }
};

// Five tasks share three places. The helpers hang on the gate, so a count that stays at 3 shows
// that t4 and t5 wait. Stopping t2 frees its place, t4 moves in as request 4, and the report still
// lists the helpers in task order, with the stopped one marked as failed.
TEST_F(Helpers, ThreeWorkAtOnceAnswerInOrderAndCanBeStoppedAlone) {
  Cancel gate;
  // Helpers paused on the gate would get no answer if the body left early, so it is opened on
  // every way out.
  ScopeExit open_gate([&] { gate.cancel(); });
  script(call("delegate", R"({"tasks": [{"goal": "t1"}, {"goal": "t2"}, {"goal": "t3"}, {"goal": "t4"},
                                        {"goal": "t5"}]})"),
         [gate](const ModelRequest&) { return say("Found it.").pause_until(gate); });
  start();
  // All five cards arrive though three helpers run, so a waiting helper is shown before it starts.
  std::vector<SubagentSpawned> cards;
  while (cards.size() < 5) cards.push_back(await<SubagentSpawned>());
  model.request(3);
  EXPECT_EQ(helper_calls(), 3u);

  EXPECT_TRUE(adapter->helper_cancel(request.run_id, cards[1].subagent_id));
  EXPECT_EQ(await<SubagentComplete>().reason, "stopped");
  EXPECT_TRUE(model.request(4).mentions("t4"));
  EXPECT_EQ(helper_calls(), 4u);
  // A second stop finds the helper already over and reports false.
  EXPECT_FALSE(adapter->helper_cancel(request.run_id, cards[1].subagent_id));
  gate.cancel();

  EXPECT_TRUE(finish());
  EXPECT_THAT(results("output"),
              ElementsAre("── Helper 1/5: t1\nFound it.\n\n"
                          "── Helper 2/5: t2\n   FAILED: The helper was stopped before it finished.\n\n"
                          "── Helper 3/5: t3\nFound it.\n\n── Helper 4/5: t4\nFound it.\n\n"
                          "── Helper 5/5: t5\nFound it.\n\n"));
}

// `PLAN` is accepted in capitals and becomes the role `plan`. The helper needs two turns: it reads
// a.txt, then sees the secret in the tool's output and answers.
TEST_F(Helpers, ReadWithTheRunsModelAndShowTheirSteps) {
  project.file("a.txt", "the secret");
  script(call("agent", R"({"description": "Find it", "prompt": "Where?", "type": "PLAN"})", "parent"),
         [](const ModelRequest& sent) {
           return sent.mentions("the secret") ? say("In a.txt.") : call("read_file", R"({"path": "a.txt"})");
         });

  EXPECT_TRUE(run());

  EXPECT_THAT(model.request(1).tool_names(),
              UnorderedElementsAre("glob", "grep", "list_dir", "read_file", "repo_map", "symbol_search"));
  EXPECT_EQ(model.request(1)["model"].text(), "gpt-4o");
  EXPECT_THAT(sent<SubagentSpawned>(),
              ElementsAre(HasJson(R"({"role": "plan", "task": "Find it", "tool_call_id": "parent"})")));
  EXPECT_THAT(sent<SubagentStep>(), ElementsAre(HasJson(R"({"status": "running", "args_summary": "a.txt"})"),
                                                HasJson(R"({"status": "ok"})")));
  EXPECT_THAT(sent<SubagentComplete>(),
              ElementsAre(HasJson(R"({"ok": true, "result": "In a.txt.", "turns": 2, "tokens_used": 30})")));
  // The one ToolStart is the `agent` call itself; the helper's read_file shows as a SubagentStep
  // instead.
  EXPECT_THAT(sent<ToolStart>(), SizeIs(1));
}

// The helper's model names its call `../up`. Used as a file name, that id would lead out of the
// spill folder, so the hooks must see a fresh UUID and the file must be named `call-1`.
TEST_F(Helpers, TheirModelsCallIdsNameNoFileAndReachNoHook) {
  TempHome home;
  home.file(".zuvo/hooks.json", R"({"hooks": {"PreToolUse": [{"hooks": [{"command": "true"}]}],
      "PostToolUse": [{"hooks": [{"command": "true"}]}]}})");
  services->hook_approvals = [](const Path&) { return std::nullopt; };
  std::string lines;
  // Long enough that read_file's output is spilled to a file, which the last check needs.
  for (int number = 0; number < 20'000; ++number) lines += fmt::format("line {} of a long file\n", number);
  project.file("long.txt", lines);
  script(call("agent", R"({"prompt": "Read long.txt"})", "parent"), [](const ModelRequest& sent) {
    return sent.mentions("line 1 of") ? say("Read.") : call("read_file", R"({"path": "long.txt"})", "../up");
  });

  EXPECT_TRUE(run());

  auto hooks = sent<HookResult>();
  // The `agent` call fires the same two hooks, so it is taken out, which leaves one result from
  // before the read and one from after it.
  std::erase_if(hooks, [](const HookResult& hook) { return hook.tool_call_id == "parent"; });
  ASSERT_THAT(hooks, SizeIs(2));
  auto hook_id = hooks[0].tool_call_id.value_or("");
  EXPECT_EQ(parse_uuid(hook_id), hook_id);
  EXPECT_EQ(hooks[1].tool_call_id, hook_id);
  EXPECT_THAT(data.files(), AllOf(Not(IsEmpty()), Each(StartsWith("spill/" + request.run_id + "/call-1"))));
}

// Each turn makes two calls until the steps run out. The listing stops at number 24 and counts 16
// more, so 40 calls were made in 20 turns; number 24 is a glob because every second call is one.
// The helper that wraps up with a blank reply gets this listing in place of an answer.
TEST_F(Helpers, OneThatRunsOutOfStepsIsAskedToWrapUpOrSummarised) {
  script(call("delegate", R"({"tasks": [{"goal": "talkative"}, {"goal": "silent"}]})"),
         [](const ModelRequest& sent) {
           if (!sent.mentions("You are out of steps."))
             return call("list_dir").call("glob", R"({"pattern": "*"})");
           return say(sent.mentions("Question: talkative") ? "My findings." : " ");
         });

  EXPECT_TRUE(run());

  EXPECT_THAT(results("output"),
              ElementsAre(AllOf(HasSubstr("talkative\nMy findings.\n\n"),
                                HasSubstr("silent\n   NOTE: the helper ran"), HasSubstr("\n24. glob *\n"),
                                HasSubstr("… and 16 more tool call(s) not listed."))));
}

TEST_F(Helpers, BadCallsAndThoseOverTheLimitAreRefused) {
  // Zero still lets one helper run, as `at most 1 helpers` below shows.
  request.helper_limits = HelperLimits{0};
  // Order matters: the first seven must fail without starting a helper, the eighth starts `a` and
  // leaves `b` out, and the ninth then finds the one place used up.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"prompt": "x", "subagent_type": "Plan "})", "unknown subagent_type `plan `; a sub agent is"},
      {R"({"prompt": "x", "type": "general", "background": true})", "a `general` sub agent is not available"},
      {R"({"type": "plan", "subagent_type": "plan"})", "Invalid input: duplicate field `subagent_type`"},
      {R"({"tasks": [{"context": "x"}]})", "missing field `goal`"},
      {R"({"tasks": []})", "tasks array is empty"},
      {R"({"tasks": [[" "]]})", "every task needs a non-empty prompt"},
      {"{}", "must provide a `prompt`"},
      {R"({"tasks": [{"goal": "a"}, {"goal": "b"}]})",
       "1 task(s) were not started (at most 1 helpers per run)"},
      {R"({"prompt": "one more"})", "this run already started 1 helpers"},
  };
  std::size_t next = 0;
  // Each of the agent's turns makes the next call in the table, and `Done.` follows the last.
  model.otherwise([&](const ModelRequest& sent) {
    return is_helper(sent) || next == std::size(cases) ? say("Done.") : call("agent", cases[next++].first);
  });

  EXPECT_TRUE(run());

  auto ends = sent<ToolEnd>();
  ASSERT_THAT(ends, SizeIs(std::size(cases)));
  for (std::size_t i = 0; i < ends.size(); ++i)
    EXPECT_THAT(json::write(ends[i].result), HasSubstr(cases[i].second));
}

// Throws from `stream` rather than returning an error, so the exception has to be caught on the
// way back to the tool's result.
struct CrashingModel : model::ModelProvider {
  std::string_view name() const override { return "crashing"; }
  std::uint32_t context_window(std::string_view) const override { return 1000; }
  model::StreamResult stream(const model::CompletionRequest&, const Cancel&) const override {
    throw std::runtime_error("crashed");
  }
};

TEST_F(Helpers, ACrashCountsAsAFailure) {
  auto calls = must(pipeline::ToolPipeline::open(request, {.services = services, .events = events}));
  HelperRegistry registry;
  auto tool = agent_tool(std::make_shared<HelperContext>(request, *calls, std::make_shared<CrashingModel>(),
                                                         EngineTools(), registry, nullptr));

  auto result = tool->execute(R"({"prompt": "x"})"_json, {});

  EXPECT_TRUE(result.is_error);
  EXPECT_THAT(result.details, IsJson(R"({"helpers": 1, "failures": 1, "skipped": 0})"));
  EXPECT_EQ(await<SubagentComplete>().result, "The helper failed: crashed");
}

// With a null provider the helper's engine cannot be built, so the wording differs from that of a
// helper that failed while running. Its card is still closed with a SubagentComplete.
TEST_F(Helpers, OneThatCannotBeBuiltSaysItCouldNotStart) {
  auto calls = must(pipeline::ToolPipeline::open(request, {.services = services, .events = events}));
  HelperRegistry registry;
  auto tool =
      agent_tool(std::make_shared<HelperContext>(request, *calls, nullptr, EngineTools(), registry, nullptr));

  auto result = tool->execute(R"({"prompt": "x"})"_json, {});

  EXPECT_TRUE(result.is_error);
  EXPECT_EQ(await<SubagentComplete>().result,
            "The helper could not start: Configuration error: Provider is required");
}

// Keeps nothing, and tells when an agent has ended.
struct QuietHost : runs::RunEventSink, runs::BgAgentStore {
  void open_run(const std::string&, const std::string&) override {}
  void publish(const std::string&, const AgentEvent&) override {}
  void finish_run(const std::string&) override {}
  void bg_agent_changed(const BgAgentRecord&) override {}
  // `Cancel` serves as a one-time signal here: the test waits on it until the manager passes on a
  // notice.
  void forward(runs::BgAgentNoticeKind, const BgAgentRecord&) override { agent_ended.cancel(); }
  Result<> save(const BgAgentRecord&) override { return {}; }
  Result<std::vector<BgAgentRecord>> load_all() override { return {}; }
  Result<> remove(const std::string&) override { return {}; }

  Cancel agent_ended;
};

// The agent's second turn calls list_dir but is held until the background agent has ended, so the
// notice is ready when that result is built. The third turn calls list_dir again, and the notice
// must not come with it a second time.
TEST_F(Helpers, ABackgroundExplorerOnlyReadsAndItsEndIsToldOnce) {
  QuietHost host;
  runs::BgAgentManager agents(manager, host, host, *services->trusted_roots);
  adapter->set_background_agents(agents);
  allow_everything();
  Cancel notice_queued;
  int turn = 0;
  model.otherwise([&](const ModelRequest& sent) {
    // The background agent runs under a run id of its own, so the header tells its requests from
    // the agent's.
    if (sent.headers.get("X-Zuvo-Run-Id") != request.run_id) return say("Scanned.");
    if (++turn == 1)
      return call("agent", R"({"description": "Scan", "prompt": "Scan it", "background": true})");
    return turn <= 3 ? call("list_dir").pause_until(notice_queued) : say("Done.");
  });
  start();
  EXPECT_TRUE(await<SubagentSpawned>().background);
  // Order matters: wait for the end, shut the manager down, then let the held turn go on. Released
  // sooner, list_dir could finish before there is a notice to attach.
  host.agent_ended.with_timeout(60s).wait();
  agents.shut_down();
  notice_queued.cancel();

  EXPECT_TRUE(finish());
  EXPECT_TRUE(model.request(0).mentions("## Background agents"));
  // The last request carries the whole conversation, so a count of one covers both list_dir
  // results.
  EXPECT_EQ(text::count(model.requests().back().text, "Call bg_agent_status for details."), 1u);
  for (const auto& sent : model.requests()) {
    if (sent.headers.get("X-Zuvo-Run-Id") == request.run_id) continue;
    EXPECT_THAT(sent.tool_names(),
                UnorderedElementsAre("glob", "grep", "list_dir", "read_file", "repo_map", "symbol_search"));
  }
}

// Newlines become spaces and the ends of a value are trimmed. A read shows its offset and offset
// plus limit, so 10 and 5 give `10-15`, while a negative offset starts at 1. In a list the
// non-strings are skipped, and an unknown tool shows its string argument `x`, not the number.
TEST(HelperSteps, SummariseArgumentsOnOneLine) {
  const std::array<const char*, 3> cases[] = {
      {"grep", R"({"pattern": "a\nb", "path": " src ", "glob": "*.rs"})", "a b  in src  (*.rs)"},
      {"read_file", R"({"file_path": "a.rs", "offset": 10, "limit": 5})", "a.rs:10-15"},
      {"read_file", R"({"path": "a.rs", "offset": -1, "limit": 5})", "a.rs:1-5"},
      {"list_dir", "{}", "."},
      {"repo_map", R"({"focus": ["a", 1, "b"]})", "a, b"},
      {"symbol_search", R"({"query": "Foo", "kind": "struct"})", "Foo  (struct)"},
      {"other", R"({"b": "x", "a": 3})", "x"},
  };
  for (auto [tool, input, summary] : cases) EXPECT_EQ(tool_args_summary(tool, parse_json(input)), summary);
}

}  // namespace
}  // namespace zuvo::builtin
