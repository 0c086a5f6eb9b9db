/*
 * Whole runs of the engine go through the run manager against a scripted model, and are judged by
 * the events sent, the requests the model received and the files left in the project. A test
 * either calls run(), which blocks until the end, or calls start(), awaits events, answers
 * approval cards and then collects the result with finish(). Replies given with then() are used up
 * in order, one a request, and otherwise() answers whatever is left. The Cancelling tests stop a
 * run midway and share one check of what remains. The last tests call the mapping, settings and
 * history functions directly, with no run.
 */
#include "agent/engines/builtin/agent_settings.h"
#include "agent/engines/builtin/engine_fixture.h"
#include "agent/engines/builtin/event_mapping.h"
#include "agent/engines/builtin/history.h"
#include "base/text.h"
#include "os/folder.h"
#include "os/process_table.h"
#include "support/scoped_env.h"

namespace zuvo::builtin {
namespace {

using namespace ::testing;
using namespace zuvo::testing;
using namespace protocol;
using pipeline::ApprovalDecision;
using Engine = EngineTest;

// Shared by the tests that hold back or refuse a write: if the call had run, a.txt would exist
// with the text "new".
const char* const write_a = R"({"path": "a.txt", "content": "new"})";

TEST_F(Engine, ReportsARunInOrderWithCostIncrements) {
  project.file("a.txt", "hello");
  model.then(say("Let me look.").call("read_file", R"({"path": "a.txt"})").usage(100, 10).cost(0.25));
  model.then(say("It says hello.").usage(150, 20).cost(0.5));

  // Both turns are summed: 0.25 + 0.5 dollars is 750'000 micros, and 100 + 10 + 150 + 20 tokens is
  // 280.
  EXPECT_EQ(must(run()), (runs::RunOutcome{request.run_id, 750'000, 280}));

  EXPECT_THAT(event_types(),
              ElementsAre("meta", "meta", "context_usage", "text_delta", "cost_update", "turn_complete",
                          "context_usage", "tool_start", "tool_end", "text_delta", "cost_update",
                          "turn_complete", "context_usage", "run_complete"));
  // The second update carries what the second turn added, not the run's total of 750'000 micros.
  EXPECT_EQ(sent<CostUpdate>()[1], (CostUpdate{150, 20, 0, 0, 500'000}));
  EXPECT_EQ(sent<ContextUsage>().front(), adapter->context_snapshot(request));
  // Context use is not a sum over turns. The last turn's 150 input tokens already hold the earlier
  // conversation, so the figure is 150 + 20.
  EXPECT_EQ(sent<ContextUsage>().back().used, 170u);
  EXPECT_TRUE(model.request(1).mentions("hello"));
}

TEST_F(Engine, APreviewCountsThePromptOnlyWhenItSaysSomething) {
  auto message_tokens = [&](std::string prompt) {
    request.prompt = std::move(prompt);
    for (const auto& category : adapter->context_snapshot(request)->categories)
      if (category.id == "messages") return category.tokens;
    // A missing category must not pass for one that counts zero, so it gets a value that neither
    // exact check below expects.
    return UINT32_MAX;
  };
  EXPECT_EQ(message_tokens(" \n \n "), 0u);
  EXPECT_EQ(message_tokens("Hello"), 2u);
  // A blank prompt counts for nothing by itself, but an attachment gives the message something to
  // say, so its text has to be counted.
  request.attachments = {{.name = "notes.txt", .content_type = "text/plain", .extracted_text = "abcd"}};
  EXPECT_GT(message_tokens(" "), 1u);
}

TEST_F(Engine, APreviewCountsThePictureToolAsTheRunDoes) {
  request.proxy_base_url = model.url() + "/zuvo/proxy";
  model.then(say("Hello."));
  // Taken before the run starts, so that the equality below compares two separate computations:
  // the preview, and the first figure that the run sends by itself.
  auto preview = adapter->context_snapshot(request);
  must(run());

  EXPECT_EQ(sent<ContextUsage>().front(), preview);
  std::vector<std::string> names;
  for (const auto& category : preview->categories)
    if (category.id == "system_tools")
      for (const auto& item : category.items.value_or(std::vector<ContextItem>{})) names.push_back(item.name);
  EXPECT_THAT(names, Contains("generate_image"));
}

TEST_F(Engine, WritesNothingUntilApprovedAndReadsMeanwhile) {
  TempHome home;
  home.file(".zuvo/hooks.json", R"({"hooks": {"PostToolUse": [{"hooks": [{"command": "true"}]}]}})");
  // Set before start(), because the run on the other thread reads the services while it works.
  services->hook_approvals = [](const Path&) { return std::nullopt; };
  model.then(call("write_file", write_a).call("list_dir", "{}", "read")).then(say("Done."));
  start();

  // The hook after the read shows that the read has ended.
  EXPECT_EQ(await<HookResult>().tool_call_id, "read");
  // The card and the hook's result can come in either order. There is only one write, so a card
  // that has already been recorded must be picked up here; waiting for another would not end.
  auto card = sent<ApprovalRequired>().empty() ? await<ApprovalRequired>() : sent<ApprovalRequired>()[0];
  EXPECT_FALSE(project.has("a.txt"));
  answer(card, ApprovalDecision::AllowOnce);

  EXPECT_TRUE(finish());
  EXPECT_EQ(project.read("a.txt"), "new");
}

TEST_F(Engine, AHelpersReadAsksWhereTheAgentsOwnWould) {
  project.file("a.txt", "hello");
  request.permissions->auto_approve_reads = false;
  // Agent and helper draw on the same model, so the reply is chosen by what a request contains and
  // not by its turn. The agent delegates until it sees the helper's answer, and the helper reads
  // until the file's text is in its conversation.
  model.otherwise([](const ModelRequest& sent) {
    if (!is_helper(sent))
      return sent.mentions("It says hello") ? say("Done.") : call("agent", R"({"prompt": "read a.txt"})");
    return sent.mentions("read_file") && sent.mentions("hello")
               ? say("It says hello.")
               : call("read_file", R"({"path": "a.txt"})", "look");
  });
  start();

  auto card = await<ApprovalRequired>();
  EXPECT_EQ(card.tool_call_id, "look");
  // The step must not show as started while its approval is still open; the same id is expected
  // once the card has been answered.
  EXPECT_THAT(sent<ToolStart>(), Not(Contains(Field(&ToolStart::tool_call_id, "look"))));
  answer(card, ApprovalDecision::AllowOnce);
  EXPECT_TRUE(finish());
  EXPECT_THAT(sent<ToolStart>(), Contains(Field(&ToolStart::tool_call_id, "look")));
  EXPECT_THAT(sent<ToolEnd>(), Contains(Field(&ToolEnd::tool_call_id, "look")));

  // Where reads need no approval, the helper's stay out of sight.
  request.run_id = uuid_v4();
  request.permissions->auto_approve_reads = true;
  EXPECT_TRUE(run());
  // Recorded events add up over both runs, so a count of one means that the second run asked
  // nothing.
  EXPECT_EQ(sent<ApprovalRequired>().size(), 1U);
}

TEST_F(Engine, AsksInCallOrderAndTellsTheModelOfARefusal) {
  model.then(call("write_file", write_a, "first").call("write_file", write_a, "second")).then(say("Sorry."));
  start();

  // Cards come one at a time: the second is sent only after the first has been answered. The two
  // calls have the same input, so only their ids tell which one is being asked about.
  for (const char* id : {"first", "second"}) {
    auto card = await<ApprovalRequired>();
    EXPECT_EQ(card.tool_call_id, id);
    answer(card, ApprovalDecision::Deny);
  }

  EXPECT_TRUE(finish());
  EXPECT_FALSE(project.has("a.txt"));
  EXPECT_THAT(results("error"), Each("Permission denied: denied by user"));
  EXPECT_TRUE(model.request(1).mentions("denied by user"));
}

TEST_F(Engine, IdenticalCallsKeepTheirOwnIdsAndFireHooksOnce) {
  TempHome home;
  home.file(".zuvo/hooks.json", R"({"hooks": {"PreToolUse": [{"hooks": [{"command": "true"}]}],
      "PostToolUse": [{"hooks": [{"command": "true"}]}],
      "RunStart": [{"hooks": [{"command": "echo mind the gap >&2; exit 2"}]}]}})");
  services->hook_approvals = [](const Path&) { return std::nullopt; };
  // Name and input are the same in both calls. Anything keyed on those two instead of the id would
  // merge them, and a hook would be missing or reported twice below.
  model.then(call("list_dir", "{}", "a").call("list_dir", "{}", "b")).then(say("Done."));

  EXPECT_TRUE(run());

  std::vector<std::string> fired;
  for (const auto& hook : sent<HookResult>())
    fired.push_back(hook.hook_event + hook.tool_call_id.value_or(""));
  EXPECT_THAT(fired,
              UnorderedElementsAre("RunStart", "PreToolUsea", "PreToolUseb", "PostToolUsea", "PostToolUseb"));
  // The second request carries the whole conversation again, yet the hook's text must be in it
  // just once.
  EXPECT_EQ(text::count(model.request(1).text, "mind the gap"), 1u);
}

TEST_F(Engine, RefusesToRepeatACallThatFailed) {
  model.then(call("read_file", R"({"path": "gone", "limit": 1})"));
  // Same arguments in another key order, which still counts as the same call. The third call
  // changes the limit to 2 and so gets to run and fail by itself.
  model.then(call("read_file", R"({"limit": 1, "path": "gone"})"));
  model.then(call("read_file", R"({"path": "gone", "limit": 2})")).then(say("It is gone."));

  EXPECT_TRUE(run());

  auto repeated = StartsWith("This exact call already failed.");
  EXPECT_THAT(results("error"), ElementsAre(Not(repeated), repeated, Not(repeated)));
}

TEST_F(Engine, ACallOfAToolThatTheModeDoesNotOfferIsShownWithItsRefusal) {
  request.mode = RunMode::Plan;
  model.then(call("write_file", write_a, "write")).then(say("I fixed it."));

  EXPECT_TRUE(run());

  // The tool pipeline does not see a call of a tool that is not offered, so this start comes from
  // EventRelay::on_event. Exactly one is expected, with an end that has the same id.
  EXPECT_THAT(sent<ToolStart>(), ElementsAre(Field(&ToolStart::name, "write_file")));
  ASSERT_EQ(sent<ToolEnd>().size(), 1u);
  EXPECT_EQ(sent<ToolEnd>()[0].tool_call_id, "write");
  EXPECT_THAT(results("error"), ElementsAre("Unknown tool: write_file"));
  EXPECT_FALSE(project.has("a.txt"));
}

TEST_F(Engine, EachVendorIsCalledOnItsOwnPathWithItsOwnHeader) {
  // Each row holds the provider as requested, the start of the path, the header that carries the
  // credential, and its value. Blanks and letter case in the provider don't matter, and an empty
  // provider takes the OpenAI path.
  const std::array<const char*, 4> cases[] = {
      {" Claude ", "/anthropic/v1/messages", "x-api-key", "session-token"},
      {"GEMINI", "/google/v1beta/models/", "x-goog-api-key", "session-token"},
      {"grok", "/xai/v1/chat/completions", "authorization", "Bearer session-token"},
      {"", "/openai/v1/chat/completions", "authorization", "Bearer session-token"},
  };
  model.otherwise(say("Hello."));
  // Blanks around the address and slashes at its end must be dropped, or the paths below would not
  // begin with a single slash and the vendor's name.
  request.proxy_base_url = " " + model.url() + "// ";
  request.compression_ratio = 0.25F;

  for (auto [vendor, path, header, credential] : cases) {
    request.model.provider = vendor;
    EXPECT_TRUE(run()) << vendor;
    auto sent = model.requests().back();
    EXPECT_THAT(sent.target, StartsWith(path));
    EXPECT_EQ(sent.headers.get(header), credential);
    EXPECT_EQ(sent.headers.get("X-Zuvo-Run-Id"), request.run_id);
    EXPECT_EQ(sent.headers.get("X-Zuvo-Compression-Ratio"), "0.25");
  }
}

TEST_F(Engine, SendsEffortAndTierOnlyWhereTheyApply) {
  model.otherwise(say("Hello."));
  request.speed = " FAST ";
  request.reasoning_effort = "low";
  // Request 0 is for gpt-6 and gets the effort; request 1 is for gpt-4o and must leave the field
  // out altogether. The speed is recognised despite its blanks and capitals.
  for (const char* name : {"gpt-6", "gpt-4o"}) {
    request.model.model = name;
    EXPECT_TRUE(run());
  }
  EXPECT_THAT(model.request(0).body, HasJson(R"({"reasoning_effort": "low", "service_tier": "priority"})"));
  EXPECT_FALSE(model.request(1)["reasoning_effort"].exists());
}

TEST_F(Engine, ClassifiesFailuresAndAnnouncesRetries) {
  // One run uses up both replies: the 503 is retried and announced, and the 401 ends the run at
  // once.
  model.then(refuse(503)).then(refuse(401));
  auto refused = run().error();
  EXPECT_EQ(refused.kind, AgentError::Kind::Unauthorized);
  EXPECT_EQ(std::pair(refused.engine_kind, refused.status),
            std::pair(std::string("provider"), std::uint16_t{401}));
  EXPECT_EQ(await<RunNotice>().kind, "retry");

  AgentError signed_out(AgentError::Kind::Unauthorized, "signed out");
  // An error from the token source must come back unchanged, not wrapped as a failure of the
  // provider.
  services->access_token = [&](const Cancel&) -> Result<std::string, AgentError> { return fail(signed_out); };
  EXPECT_EQ(run().error(), signed_out);
  // The token source still fails at this point, so getting the message about the URL also shows
  // that the URL is checked before a token is asked for.
  request.proxy_base_url = "  ";
  EXPECT_THAT(run(), FailsWith("the Tarq engine was started without a proxy URL for the model"));
  EXPECT_THAT(sent<RunComplete>(), IsEmpty());
}

TEST_F(Engine, StopsALocalModelAfterThreeToolFailuresInARow) {
  request.model.model = "tiny";
  request.local_runtime = LocalRuntime{model.url(), 32'768, 1024, 20};
  // A different path each time, so that no call is turned away as a repeat of one that failed.
  auto miss = [](int n) { return call("read_file", fmt::format(R"({{"path": "missing{}"}})", n)); };
  // The count of failures goes 1, 2, then back to 0 when list_dir succeeds. After that it goes 1,
  // stays at 1 for the refused sudo, then 2 and 3, which stops the run after seven requests. If a
  // refusal counted, the run would end after six; if it reset the count, the limit would not be
  // reached.
  model.then(miss(1)).then(miss(2)).then(call("list_dir"));
  model.then(miss(3)).then(call("run_command", R"({"command": "sudo ls"})")).then(miss(4)).then(miss(5));

  auto error = run().error();

  EXPECT_EQ(error.code(), "ZUVO_LOCAL_TOOLS_MISUSED");
  EXPECT_THAT(error.message, StartsWith("tiny couldn't use the coding tools correctly"));
  EXPECT_THAT(model.requests(), SizeIs(7));
}

TEST_F(Engine, AStepLimitEndsTheRunWithOneFinalEvent) {
  request.limits = RunLimits{.max_steps = 3};
  // The script calls a tool for as long as it is offered one, so the model does not finish by its
  // own choice and the step limit has to end the run.
  model.otherwise(
      [](const ModelRequest& sent) { return sent.tool_names().empty() ? say("So far.") : call("list_dir"); });

  EXPECT_EQ(must(run()).end, runs::RunOutcome::End::LimitReached);

  EXPECT_THAT(sent<LimitReached>(), SizeIs(1));
  EXPECT_THAT(sent<RunComplete>(), SizeIs(1));
  EXPECT_EQ(event_types().back(), "run_complete");
}

// The run manager's caller turns the result into the final event, so the engine must not have sent one.
class Cancelling : public EngineTest {
 protected:
  // What the process holds, once the scripted server has let go of its side.
  static std::size_t open_descriptors() { return must(os::list_folder("/proc/self/fd")).size(); }
  // Linux lists one entry here for each thread of the process.
  static std::size_t threads() { return must(os::list_folder("/proc/self/task")).size(); }

  // Needs a run begun with start(), and uses up its result. Tool workers may still be winding down
  // when the result is there, so they are joined, for at most 60 seconds, before the process table
  // is read.
  void cancel_and_expect_nothing_left() {
    EXPECT_TRUE(manager.cancel(request.conversation_id));
    EXPECT_EQ(finish().error(), AgentError::cancelled());
    EXPECT_THAT(event_types(), Each(Not(AnyOf("run_complete", "run_error"))));
    EXPECT_TRUE(services->tool_workers.join(Cancel().with_timeout(60s)));
    EXPECT_THAT(os::process_tree(os::current_pid()), Each(Not(child)));
  }

  // Process id of a command's child, for tests that start one. It stays 0 otherwise, which matches
  // no process in the tree.
  int child = 0;
};

TEST_F(Cancelling, AStalledStreamClosesItsSocket) {
  model.then(say("Half an ans").stall());
  start();
  // Waiting for the first text makes sure that the cancel hits an open stream and not a request
  // still on its way.
  await<TextDelta>();
  cancel_and_expect_nothing_left();
  EXPECT_TRUE(model.await_hang_up());
}

TEST_F(Cancelling, AnOpenApprovalIsWithdrawn) {
  model.then(call("write_file", write_a).call("write_file", write_a));
  start();
  auto card = await<ApprovalRequired>();
  cancel_and_expect_nothing_left();
  // False means that the card is no longer open, so a late answer cannot set off the write.
  EXPECT_FALSE(services->approvals.resolve(request.run_id, card.tool_call_id, ApprovalDecision::AllowOnce));
  EXPECT_THAT(sent<ApprovalRequired>(), SizeIs(1));
  EXPECT_FALSE(project.has("a.txt"));
}

TEST_F(Cancelling, ACommandEndsWithItsChildren) {
  allow_everything();
  // The script prints the id of the sleep it started, so the first output names a grandchild of
  // the engine and not the shell itself.
  project.script("parent.sh", "sleep 600 &\necho $!\nwait");
  model.then(call("run_command", R"({"command": "sh parent.sh"})"));
  start();
  child = text::parse_number<int>(text::trim(await<ToolOutputDelta>().text)).value();
  cancel_and_expect_nothing_left();
  // If only the shell were killed, the sleep could get a new parent and drop out of our process
  // tree, so its id is also looked up directly.
  EXPECT_FALSE(os::process_is_running(child));
}

TEST_F(Cancelling, HelpersStopWhetherTheyWorkOrWait) {
  model.then(call("delegate", R"({"tasks": [{"goal": "a"}, {"goal": "b"}, {"goal": "c"}, {"goal": "d"}]})"));
  model.otherwise(say("Reading").stall());
  start();
  // Requests count from 0: the agent's own, then those of three helpers. Once this one is in,
  // three helpers are at work and the fourth is waiting, which gives the three "finished." and one
  // "started." below.
  model.request(3);
  cancel_and_expect_nothing_left();

  auto stopped = [](const char* when) { return Field(&SubagentComplete::result, EndsWith(when)); };
  EXPECT_THAT(sent<SubagentComplete>(), UnorderedElementsAre(stopped("finished."), stopped("finished."),
                                                             stopped("finished."), stopped("started.")));
  EXPECT_TRUE(model.await_hang_up());
}

TEST_F(Cancelling, AgainAndAgainLeaksNoThreadOrDescriptor) {
  allow_everything();
  model.otherwise([](const ModelRequest& sent) {
    if (is_helper(sent)) return say("Reading").stall();
    return call("run_command", R"({"command": "echo up; sleep 600"})").call("agent", R"({"prompt": "look"})");
  });
  auto cancel_one_run = [&] {
    auto calls = model.requests().size();
    start();
    await<ToolOutputDelta>();
    // The agent's request has the index `calls` and the helper's the next one. Together with the
    // output above, this puts the cancel at a moment when a command and a helper are both busy.
    model.request(calls + 1);
    cancel_and_expect_nothing_left();
  };
  // One full run comes before the baseline, so that whatever the process sets up once and keeps is
  // not taken for a leak.
  cancel_one_run();
  auto descriptors_before = open_descriptors();
  auto threads_before = threads();

  constexpr std::size_t runs = 20;
  for (std::size_t i = 0; i < runs; ++i) cancel_one_run();

  // The scripted server may still be closing its side of the last few connections; a leak would be one a run.
  EXPECT_LT(open_descriptors(), descriptors_before + runs);
  EXPECT_LT(threads(), threads_before + runs);
}

TEST(EventMapping, AToolResultIsAlwaysAnObject) {
  // Text that is not an object is wrapped whole, even valid JSON such as [1]. For a failure the
  // advice is cut off first, an "error" already there is kept, and an object without one gets the
  // output itself, so {} becomes {"error": "{}"}.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {R"({"a": 1})", false, R"({"a": 1})"},
      {"[1]", false, R"({"output": "[1]"})"},
      {"broke\n\n[Tool 'x' failed]", true, R"({"error": "broke"})"},
      {"{\"error\": \"e\"}\n\n[Tool 'x' failed]", true, R"({"error": "e"})"},
      {"{}", true, R"({"error": "{}"})"},
  };
  for (auto [output, is_error, object] : cases)
    EXPECT_THAT(tool_result_object(output, is_error), IsJson(object));
}

TEST(EventMapping, EachWayOfEndingHasItsWord) {
  const std::pair<model::StopReason, const char*> cases[] = {
      {model::StopReason::EndTurn, "stop"},
      {model::StopReason::MaxTokens, "length"},
      {model::StopReason::ToolUse, "max_rounds"},
      {model::StopReason::StopSequence, "stop"},
  };
  for (auto [reason, word] : cases) {
    loop::AgentOutput output;
    output.stop_reason = reason;
    auto event = EventMapping("run").convert(loop::event::Complete{output});
    EXPECT_EQ(std::get<protocol::RunComplete>(event.value()).stop_reason, word);
  }
}

TEST(AgentSettings, FollowTheRequestsWindowAndCompaction) {
  struct Case {
    bool auto_compact;
    std::uint8_t threshold_pct;
    std::optional<std::uint32_t> window;
    double threshold;
    std::uint64_t results_budget;
    std::uint64_t result_limit;
  };
  // The threshold is held between 0.50 and 0.95, so 30 and 99 percent land on the bounds. A window
  // of 100'000 gives a budget of 120'000, but one of 10'000 gives 50'000 and not 12'000. A single
  // result may take 0.4 of the budget in each row.
  const Case cases[] = {
      {true, 30, 100'000, 0.50, 120'000, 48'000},
      // The engine keeps the user's threshold even while compaction is off; only the figures show 100.
      {false, 30, 10'000, 0.50, 50'000, 20'000},
      {true, 99, std::nullopt, 0.95, 240'000, 96'000},
  };
  for (const auto& given : cases) {
    RunRequest request;
    request.auto_compact = given.auto_compact;
    request.auto_compact_threshold_pct = given.threshold_pct;
    request.context_window = given.window;
    auto settings = agent_settings(request, true);
    EXPECT_EQ(settings.compaction_threshold, given.threshold) << given.threshold_pct;
    EXPECT_EQ(settings.auto_compact, given.auto_compact);
    EXPECT_EQ(settings.tool_results_budget, given.results_budget);
    EXPECT_EQ(settings.tool_result_limit, given.result_limit);
  }
}

TEST(History, StartsAtTheUsersFirstWords) {
  const HistoryMessage history[] = {{"assistant", "early"}, {"User", "x"},     {"user", " "},
                                    {"user", " hi "},       {"assistant", ""}, {"system", "x"},
                                    {"assistant", "yes"}};
  // "early" goes because no user message precedes it, and "User" because roles are matched by
  // exact case. Blank texts and the system entry are skipped too, while " hi " keeps its spaces.
  EXPECT_THAT(conversation_to_engine_messages(history),
              ElementsAre(model::Message::user(" hi "), model::Message::assistant("yes")));
}

}  // namespace
}  // namespace zuvo::builtin
