/*
 * Runs the agent loop against replies written out in advance, then checks the events it reports
 * and the requests it sends. The Loop fixture holds a builder that a test fills in; run() gives it
 * a fresh ScriptedProvider, builds an agent and reads the stream to its end, keeping the events in
 * order. The builder and the events outlive one run, so a test that runs twice clears the events
 * and finds its tools still registered. FullContext adds a conversation that has to be compacted.
 * The later tests, from the context size on, call helper functions directly, without a run.
 */
#include <latch>

#include "agent/loop/carried_sections.h"
#include "agent/loop/context_size.h"
#include "agent/loop/nudges.h"
#include "agent/loop/run.h"
#include "agent/loop/subagent_prompt.h"
#include "agent/loop/test_outcome.h"
#include "agent/loop/tool_results.h"
#include "base/text.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::loop {
namespace {

using namespace model;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Events = std::vector<StreamEvent>;

// The MessageDelta stands at index 3, and a test below replaces it by that index, so the order of
// these events matters.
Events say(std::string text, StopReason reason = StopReason::EndTurn) {
  return {BlockStart{0, "text"}, BlockTextDelta{0, std::move(text)}, BlockStop{0}, MessageDelta{reason},
          MessageStop{}};
}

// Each call adds two events and takes the event count as its block index, so three tools get the
// ids call-0, call-2 and call-4. The ids are unique within a reply but come again in the next one.
Events call(std::initializer_list<std::string> tools, std::uint64_t input_tokens = 0) {
  Events events;
  for (const auto& tool : tools) {
    std::uint64_t index = events.size();
    events.insert(events.end(),
                  {BlockStart{index, "tool_use", fmt::format("call-{}", index), tool}, BlockStop{index}});
  }
  // The reported input tokens are how a test fills the context, while the messages themselves stay
  // tiny.
  events.insert(events.end(),
                {MessageDelta{StopReason::ToolUse, Usage{.input_tokens = input_tokens}}, MessageStop{}});
  return events;
}

// One reply that calls each tool with its input, given as JSON text.
Events calls(std::initializer_list<std::pair<std::string, std::string>> uses) {
  Events events;
  for (const auto& [tool, input] : uses) {
    std::uint64_t index = events.size();
    events.insert(events.end(), {BlockStart{index, "tool_use", fmt::format("call-{}", index), tool},
                                 BlockInputDelta{index, input}, BlockStop{index}});
  }
  events.insert(events.end(), {MessageDelta{StopReason::ToolUse}, MessageStop{}});
  return events;
}

// This error comes inside a stream that has started, whereas a refusal makes stream() itself fail.
// The loop counts the retries of the two apart.
const Events busy = {StreamError{"HTTP 503: busy", 503}};
const Events silence;

// Plays its replies in order, and repeats the last. A reply without an ending falls silent. The first
// `refusals` calls are refused as rate-limited before any reply starts.
class ScriptedProvider : public ModelProvider {
 public:
  explicit ScriptedProvider(std::vector<Events> replies) : replies_(std::move(replies)) {}

  std::string_view name() const override { return "scripted"; }
  std::uint32_t context_window(std::string_view) const override { return 0; }
  StreamResult stream(const CompletionRequest& request, const Cancel&) const override {
    // A refused call is not recorded, so it uses up no reply, and `requests` counts only the calls
    // that got one.
    if (refusals > 0) {
      --refusals;
      return fail(EngineError{EngineError::Kind::RateLimited});
    }
    requests.push_back(request);
    // The request was recorded just above, so the count is at least 1. With two replies, requests
    // 2 and 3 both take index 1. An empty script has no valid index, so such a provider can be
    // built with but not asked.
    return std::make_unique<Reply>(replies_[std::min(requests.size(), replies_.size()) - 1]);
  }

  mutable std::vector<CompletionRequest> requests;
  mutable int refusals = 0;

 private:
  struct Reply : EventStream {
    explicit Reply(Events events) : events(std::move(events)) {}

    std::optional<StreamEvent> next(const Cancel& cancel) override {
      if (played < events.size()) return events[played++];
      // Checking `played` first keeps back() away from an empty script. Past its end, a reply that
      // does not close with MessageStop blocks until the cancel, even after a StreamError, so a
      // reader must not go on after an error.
      if (played > 0 && std::holds_alternative<MessageStop>(events.back())) return std::nullopt;
      cancel.wait();
      return StreamError{"cancelled"};
    }

    Events events;
    std::size_t played = 0;
  };

  std::vector<Events> replies_;
};

// A tool that does what the given function does. The calls of one reply run at once, so a body
// that several of them share must allow that.
struct TestTool : EngineTool {
  TestTool(std::string tool, std::function<ToolResult(const json::Value&)> body)
      : tool(std::move(tool)), body(std::move(body)) {}

  std::string name() const override { return tool; }
  std::string description() const override { return ""; }
  json::Value input_schema() const override { return json::object(); }
  PermissionLevel permission_level() const override { return PermissionLevel::Safe; }
  ToolCategory category() const override { return ToolCategory::Shell; }
  ToolResult execute(const json::Value& input, const ToolContext&) override { return body(input); }

  std::string tool;
  std::function<ToolResult(const json::Value&)> body;
};

// Is asked only about the events in `wanted`, since hooks_dispatch looks at events() before it
// calls handle().
struct TestHook : EngineHook {
  TestHook(std::vector<HookEvent> wanted, std::function<HookResult(const HookContext&)> answer)
      : wanted(std::move(wanted)), answer(std::move(answer)) {}

  std::vector<HookEvent> events() const override { return wanted; }
  HookResult handle(const HookContext& context) override { return answer(context); }

  std::vector<HookEvent> wanted;
  std::function<HookResult(const HookContext&)> answer;
};

class Loop : public ::testing::Test {
 protected:
  void add_tool(std::string name, std::function<ToolResult()> body) {
    builder.tools.push_back(
        std::make_shared<TestTool>(std::move(name), [body](const json::Value&) { return body(); }));
  }

  // Reads the whole stream, showing each event to `react`.
  void run(std::vector<Events> replies, const std::function<void(const EngineEvent&)>& react = {}) {
    provider = std::make_shared<ScriptedProvider>(std::move(replies));
    provider->refusals = refusals;
    builder.provider = provider;
    auto stream = agent_run_stream(testing::must(agent_builder_build(builder)), prompt);
    while (auto event = stream->next({})) {
      // This has to come before the move, which empties the event. The run may still be going on,
      // so `react` can cancel it.
      if (react) react(*event);
      events.push_back(*std::move(event));
    }
  }

  // The pointer to member names both the event type and the field: all(&event::Status::text) gives
  // the text of each Status, in the order they came.
  template <class Event, class Member>
  std::vector<Member> all(Member Event::* member) const {
    std::vector<Member> found;
    for (const auto& event : events)
      if (const auto* wanted = std::get_if<Event>(&event)) found.push_back(wanted->*member);
    return found;
  }

  // The answer of the run, or its error.
  std::string outcome() const {
    // A run has to end in Error or Complete. After any other last event std::get throws, which
    // fails the test.
    if (const auto* error = std::get_if<event::Error>(&events.back())) return error->message;
    return message_text(std::get<event::Complete>(events.back()).output.message.content);
  }

  const std::vector<Message>& last_request() const { return provider->requests.back().messages; }

  // The first delay of 1 ms keeps the retries quick, and is what the notices print as 0.0s.
  AgentBuilder builder{.max_turns = 50, .patience = {.first_retry_delay = 1ms}};
  std::string prompt = "go";
  int refusals = 0;
  std::shared_ptr<ScriptedProvider> provider;
  std::vector<EngineEvent> events;
};

TEST_F(Loop, RetriesABusyVendorWithoutRunningAToolTwice) {
  int runs = 0;
  add_tool("a", [&] { return ToolResult{std::to_string(++runs)}; });
  // This reply breaks off after a whole tool call. The call has to be dropped with the reply,
  // because the retry asks for the tool again and running both would make `runs` 2.
  Events call_then_busy = {BlockStart{0, "tool_use", "lost", "a"}, BlockStop{0}, busy[0]};
  run({busy, call_then_busy, call({"a"}), say("done")});
  EXPECT_THAT(all(&event::Status::text), ElementsAre("Provider busy. Retrying in 0.0s... (1/3)",
                                                     "Provider busy. Retrying in 0.0s... (2/3)"));
  EXPECT_EQ(outcome(), "done");
  EXPECT_EQ(runs, 1);
}

// The reader of the run hears why it waits; the agent's observers only that it does.
TEST_F(Loop, RetryNoticesReachTheReaderAndTheObserversInTheirOwnWords) {
  std::vector<std::string> observed;
  builder.event_callback = [&](const EngineEvent& event) {
    if (const auto* status = std::get_if<event::Status>(&event)) observed.push_back(status->text);
  };
  // Two calls are refused before a reply starts, then `busy` fails inside its stream. The third
  // notice says 1/3 and not 3/5 because each kind has its own count. The observers get no notice
  // of the second kind.
  refusals = 2;
  run({busy, say("done")});
  EXPECT_THAT(all(&event::Status::text), ElementsAre("Rate limited. Retrying in 0.0s... (1/5)",
                                                     "Rate limited. Retrying in 0.0s... (2/5)",
                                                     "Provider busy. Retrying in 0.0s... (1/3)"));
  EXPECT_THAT(observed, ElementsAre("Retrying in 0.0s (1/5)", "Retrying in 0.0s (2/5)"));
  EXPECT_EQ(outcome(), "done");
}

TEST_F(Loop, NeverRetriesOnceTextWasShown) {
  // A retry would put a new answer behind the half that the user has already seen, so the error
  // ends the run.
  run({{BlockTextDelta{0, "half"}, busy[0]}, say("again")});
  EXPECT_EQ(outcome(), "Provider error: HTTP 503: busy");
}

TEST_F(Loop, StallsAndFailuresShareThreeRetries) {
  builder.patience.stall_limit = 500ms;
  // One attempt and three retries use up the first four replies. Counted apart, two stalls and two
  // failures would each stay below three, and the fifth reply would be reached.
  run({silence, busy, busy, silence, say("too late")});
  EXPECT_THAT(outcome(), HasSubstr("The model stopped responding"));
}

TEST_F(Loop, CallsRunTogetherAndAnswerInOrder) {
  // Each tool waits for the one after it, so they finish as third, second, first, while the
  // answers must come as 1, 2, 3. Run one after another, the first would wait for ever.
  std::latch third_done(1);
  std::latch second_done(1);
  add_tool("first", [&] { return second_done.wait(), ToolResult{"1"}; });
  add_tool("second", [&] { return third_done.wait(), second_done.count_down(), ToolResult{"2"}; });
  add_tool("third", [&] { return third_done.count_down(), ToolResult{"3"}; });
  // `First` differs from a registered tool only in its capital, which is enough to make it
  // unknown. It gets an error as its result, and the other calls still run.
  run({call({"first", "second", "third", "First"}), say("done")});

  std::vector<std::string> results;
  for (const auto* result : blocks_of<ToolResultBlock>(last_request().back().content))
    results.push_back(message_text(result->content));
  EXPECT_THAT(results,
              ElementsAre("1", "2", "3",
                          StartsWith("Unknown tool: First\n\n[Tool 'First' failed 1 time(s). 2 attempts")));
  EXPECT_EQ(all(&event::ToolCallEnd::content), results);
}

TEST_F(Loop, TheTurnLimitEndsARunNormally) {
  add_tool("look", [] { return ToolResult{"seen"}; });
  // The script repeats one tool call without end, so only the limit can stop the run. With 3,
  // three requests go out and `turns` is 4. With 0 none goes out, `turns` is 1 and the stop reason
  // keeps its default, EndTurn.
  for (std::uint32_t limit : {0u, 3u}) {
    builder.max_turns = limit;
    events.clear();
    run({call({"look"})});
    const auto& output = std::get<event::Complete>(events.back()).output;
    EXPECT_EQ(all(&event::TurnStart::turn).size(), limit);
    EXPECT_EQ(provider->requests.size(), limit);
    EXPECT_EQ(output.turns, limit + 1);
    EXPECT_EQ(output.stop_reason, limit == 0 ? StopReason::EndTurn : StopReason::ToolUse);
  }
}

TEST_F(Loop, ARefusalReachesTheModelAndTheToolDoesNotRun) {
  struct Refuser : PermissionPolicy {
    PendingDecision check(PermissionRequest request) override {
      // Giving the description back as the reason shows in one expectation what the policy was
      // told and what came of it. The lambda holds a copy of the request because it is called
      // after check() has returned.
      return [request](const Cancel&) { return PermissionDecision::deny(request.description); };
    }
  };
  builder.permission_policy = std::make_shared<Refuser>();
  add_tool("a", []() -> ToolResult { std::abort(); });
  run({call({"a"}), say("done")});
  EXPECT_THAT(all(&event::ToolCallEnd::content),
              ElementsAre(StartsWith("Permission denied: Execute tool 'a'")));
}

class FullContext : public Loop {
 protected:
  // Six calls of one tool bring the loop warning, which puts the cut at ten messages on a tool result.
  void run_until_full(const Events& summary, const std::function<void(const EngineEvent&)>& react = {}) {
    builder.context_window = 1000;
    add_tool("a", [] { return ToolResult{"result"}; });
    // The prompt is message 0, the six calls and their results are 1 to 12, the warning is 13, and
    // the seventh call and its result are 14 and 15. The last ten of these 16 begin at 6, the
    // result of the third call. The cut has to move back to that call, at 5, so 11 messages stay.
    std::vector<Events> replies(6, call({"a"}));
    // The seventh reply reports 900 of 1000 tokens, which sets off the compaction. The summary is
    // asked of the same provider, so its reply stands next in the script.
    replies.insert(replies.end(), {call({"a"}, 900), summary, say("done")});
    run(replies, react);
  }

  void expect_every_result_to_have_its_call() const {
    const auto& messages = last_request();
    // A message must hold as many results as the message before it holds calls. This catches a
    // result whose call was cut away as well as a call that is followed by no result.
    for (std::size_t at = 0; at < messages.size(); ++at) {
      auto calls = at > 0 ? blocks_of<ToolUseBlock>(messages[at - 1].content).size() : 0;
      EXPECT_EQ(blocks_of<ToolResultBlock>(messages[at].content).size(), calls) << at;
    }
  }
};

TEST_F(FullContext, IsSummarisedWithoutOrphaningAResult) {
  run_until_full(say(" so far\n"));
  EXPECT_EQ(message_text(last_request()[0].content),
            "<context_summary>\nThe following is a summary of the conversation so far:\n\nso "
            "far\n</context_summary>");
  // The summary and the 11 messages that were kept.
  EXPECT_EQ(last_request().size(), 12);
  expect_every_result_to_have_its_call();
}

TEST_F(FullContext, AppliesTheFrameOfABlankSummary) {
  // Trimming leaves nothing of this summary, yet it counts as one: the event carries the empty
  // frame instead of no summary, and the old messages are replaced as usual.
  run_until_full(say(" \n"));
  std::string frame =
      "<context_summary>\nThe following is a summary of the conversation so far:\n\n\n</context_summary>";
  EXPECT_THAT(all(&event::CompactionEnd::summary), ElementsAre(frame));
  EXPECT_EQ(message_text(last_request()[0].content), frame);
  EXPECT_EQ(last_request().size(), 12);
  expect_every_result_to_have_its_call();
}

TEST_F(FullContext, ACancelDuringTheSummaryEndsTheRun) {
  // The silent reply to the summary request waits for a cancel. The builder's token still reaches
  // the run, though the agent was built before. The run must then end, and not go on to `done`
  // without a summary.
  run_until_full(silence, [&](const EngineEvent& event) {
    if (std::holds_alternative<event::CompactionStart>(event)) builder.cancel_token.cancel();
  });
  EXPECT_EQ(outcome(), "Cancelled");
}

TEST(AgentBuilder, RefusesToBuildWithoutAProviderAndFillsInTheRest) {
  EXPECT_THAT(agent_builder_build({}), testing::FailsWith("Configuration error: Provider is required"));
  // No request is made here, so the provider needs no replies. Instructions that are only blanks
  // count as none.
  auto agent = testing::must(
      agent_builder_build({.provider = std::make_shared<ScriptedProvider>(std::vector<Events>{}),
                           .compaction_instructions = " "}));
  EXPECT_FALSE(agent->settings.working_dir.empty());
  EXPECT_NE(agent->settings.permission_policy, nullptr);
  EXPECT_EQ(agent->settings.compaction_instructions, std::nullopt);
}

TEST_F(Loop, DroppingTheStreamEndsASilentRun) {
  auto stream =
      agent_run_stream(testing::must(agent_builder_build(
                           {.provider = std::make_shared<ScriptedProvider>(std::vector<Events>{silence})})),
                       "go");
  // After this event the test ends and destroys the stream while the reply still waits for a
  // cancel. The destruction has to end that wait, since the test itself gives no cancel.
  while (!std::holds_alternative<event::ModelStreamStart>(*stream->next({}))) {
  }
}

TEST_F(Loop, ARunThatNobodyReadsIsNeverHeldBack) {
  Events long_reply(600, BlockTextDelta{0, "x"});
  long_reply.insert(long_reply.end(), {BlockStop{0}, MessageStop{}});
  int seen = 0;
  auto agent = testing::must(
      agent_builder_build({.provider = std::make_shared<ScriptedProvider>(std::vector<Events>{long_reply}),
                           .event_callback = [&](const EngineEvent&) { ++seen; }}));
  // Nobody takes events from a stream here, so a run that waited for a reader would not return.
  // The count passes 600 because other events come besides the text.
  EXPECT_TRUE(agent_run(*agent, "go"));
  EXPECT_GT(seen, 600);
}

TEST_F(Loop, WarnsAsTheContextFillsButNotWithoutAWindow) {
  builder.context_window = 1000;
  // A threshold of twice the window keeps compaction out of this test.
  builder.compaction_threshold = 2;
  add_tool("a", [] { return ToolResult{}; });
  // 799 of 1000 brings nothing and 800 a warning, so a share of exactly 0.8 is already enough. 950
  // is critical. The last reply reports no usage and adds no warning.
  run({call({"a"}, 799), call({"a"}, 800), call({"a"}, 950), say("done")});
  EXPECT_THAT(all(&event::ContextWarning::tokens), ElementsAre(800, 950));
  EXPECT_THAT(all(&event::ContextWarning::level),
              ElementsAre(ContextWarningLevel::Warning, ContextWarningLevel::Critical));

  events.clear();
  // The provider answers 0 as well, so no window is known and even 5000 tokens have no share to
  // warn about.
  builder.context_window = 0;
  run({call({"a"}, 5000), say("done")});
  EXPECT_THAT(all(&event::ContextWarning::tokens), ::testing::IsEmpty());
}

TEST_F(Loop, TheContextIsCheckedAfterATurnThatANudgeToVerifyKeepsGoing) {
  builder.verify_before_finish = true;
  builder.context_window = 1000;
  builder.compaction_threshold = 2;
  prompt = "make pytest pass";
  Events full = say("done");
  // Index 3 is the MessageDelta of say(). The reply calls no tool and would end the run, but the
  // nudge keeps it going, and its 900 tokens must be checked all the same.
  full[3] = MessageDelta{StopReason::EndTurn, Usage{.input_tokens = 900}};
  run({full, say("done")});
  EXPECT_THAT(all(&event::Status::text), ElementsAre("Benchmark: nudge to run instruction's test command"));
  EXPECT_THAT(all(&event::ContextWarning::tokens), ElementsAre(::testing::Ge(900)));
}

TEST_F(Loop, ACutOffReplyIsContinuedThreeTimes) {
  // The one reply is repeated, so each continuation is cut off again. The first request and three
  // continuations make 4, after which the run completes and keeps MaxTokens as its stop reason.
  run({say("more", StopReason::MaxTokens)});
  EXPECT_EQ(provider->requests.size(), 4);
  EXPECT_EQ(message_text(last_request().back().content), "Continue from exactly where you stopped.");
  EXPECT_EQ(std::get<event::Complete>(events.back()).output.stop_reason, StopReason::MaxTokens);
}

TEST_F(Loop, ACallInACutOffReplyIsAnsweredButNotRun) {
  add_tool("a", []() -> ToolResult { std::abort(); });
  // The input stops inside a JSON string, so the call cannot be run as it was meant. It still
  // needs a result, because model interfaces refuse a conversation in which a tool call has no
  // answer.
  run({{BlockStart{0, "tool_use", "half", "a"}, BlockInputDelta{0, R"({"content": "lo)"}, BlockStop{0},
        MessageDelta{StopReason::MaxTokens}, MessageStop{}},
       say("done")});
  ASSERT_EQ(last_request().size(), 4);
  auto results = blocks_of<ToolResultBlock>(last_request()[2].content);
  ASSERT_EQ(results.size(), 1);
  EXPECT_THAT(message_text(results[0]->content), StartsWith("Not run"));
  EXPECT_EQ(outcome(), "done");
}

TEST_F(Loop, NudgesTowardsVerifyingAndRemindsOfOpenTasks) {
  builder.verify_before_finish = true;
  builder.system_prompt = "rules";
  // One task is completed and the other keeps its default status, so the reminder speaks of 1
  // task.
  builder.task_lists.lists["default"] = {{.status = TaskStatus::Completed}, {}};
  prompt = "make pytest pass";
  add_tool("a", [] { return ToolResult{}; });
  run({call({"a"}), call({"a"}), say("done")});
  EXPECT_THAT(all(&event::Status::text), ElementsAre("Nudging agent to verify before completion",
                                                     "Benchmark: nudge to run instruction's test command"));
  // The reminder is not there from the start: the second request has the plain prompt, and the
  // third has the reminder added behind it.
  EXPECT_EQ(provider->requests[1].system, "rules");
  EXPECT_THAT(*provider->requests[2].system,
              StartsWith("rules\n\n[system reminder: You have 1 incomplete task in"));
}

TEST_F(Loop, AnEditOfAFileThatWasNotReadFailsAndFailuresAreCountedUntilASuccess) {
  testing::TempProject project;
  // The file has to be on disk: an edit of x.txt needs a read first, while new.txt does not exist
  // and needs none. The tools only answer `ok` and write nothing.
  project.file("x.txt", "one");
  builder.working_dir = project.path();
  for (const char* tool : {"Read", "read_file", "Edit"}) add_tool(tool, [] { return ToolResult{"ok"}; });
  const std::string x = R"({"file_path": "x.txt"})";
  // The edit in the second reply is refused although a read_file stands beside it, and the success
  // of read_file does not stop the count for Edit from going on to 2. The edit of new.txt passes,
  // and so does the one beside Read in the last reply.
  run({calls({{"Edit", x}}), calls({{"read_file", x}, {"Edit", x}}),
       calls({{"Edit", R"({"file_path": "new.txt"})"}}), calls({{"Read", x}, {"Edit", x}}), say("done")});

  auto refused = [](int count, int left) {
    return fmt::format(
        "You must Read 'x.txt' before editing it. Read the file first to understand its current contents.\n\n"
        "[Tool 'Edit' failed {} time(s). {} attempts remaining. Analyze the error and try a different "
        "approach.]",
        count, left);
  };
  EXPECT_THAT(all(&event::ToolCallEnd::content),
              ElementsAre(refused(1, 2), "ok", refused(2, 1), "ok", "ok", "ok"));
  EXPECT_THAT(all(&event::ToolCallEnd::is_error), ElementsAre(true, false, true, false, false, false));
}

TEST_F(Loop, HooksRewriteWhatAToolGetsAndCanEndTheRunAtATurnsEnd) {
  json::Value given;
  // Registered directly, because add_tool() keeps the input from the body.
  builder.tools.push_back(std::make_shared<TestTool>("a", [&](const json::Value& input) {
    given = input;
    return ToolResult{"ok"};
  }));
  std::vector<HookEvent> asked_at_turn_end;
  // The hook holds this by reference, so the test can change it between runs without building the
  // hooks again. No turn has the number 0, so the first run is not blocked.
  std::uint32_t blocking_turn = 0;
  builder.hooks = {std::make_shared<TestHook>(
                       std::vector{HookEvent::BeforeToolCall},
                       [](const HookContext&) { return hook::ModifyInput{json::object({{"path", "b"}})}; }),
                   std::make_shared<TestHook>(std::vector{HookEvent::TurnEnd},
                                              [&](const HookContext& context) -> HookResult {
                                                asked_at_turn_end.push_back(context.event);
                                                if (context.turn == blocking_turn)
                                                  return hook::Block{"enough"};
                                                return hook::Continue{};
                                              })};
  Events call_a = {BlockStart{0, "tool_use", "c", "a"}, BlockInputDelta{0, R"({"path": "a"})"}, BlockStop{0},
                   MessageDelta{StopReason::ToolUse}, MessageStop{}};

  run({call_a, say("done")});
  EXPECT_EQ(given, json::object({{"path", "b"}}));
  const auto& output = std::get<event::Complete>(events.back()).output;
  // The record keeps the input that the model gave, path a, while the tool received the one from
  // the hook, path b.
  EXPECT_EQ(output.tool_calls.at(0).input, json::object({{"path", "a"}}));
  EXPECT_THAT(asked_at_turn_end, ElementsAre(HookEvent::TurnEnd, HookEvent::TurnEnd));

  events.clear();
  // Turn 2 is the one in which the model answers `done`. A block there turns even a finished
  // answer into an error.
  blocking_turn = 2;
  run({call_a, say("done")});
  EXPECT_EQ(outcome(), "Provider error: Blocked by hook: enough");
}

TEST_F(Loop, ASessionIsLoadedIntoAnEmptyConversationAndSavedAtTheEnd) {
  struct MemoryStore : SessionStore {
    EngineResult<> save(const std::string& id, const std::vector<Message>& messages) override {
      saved[id] = messages;
      return {};
    }
    // An id that was never saved loads as an empty conversation, because operator[] adds the
    // entry.
    EngineResult<std::vector<Message>> load(const std::string& id) override { return saved[id]; }
    std::map<std::string, std::vector<Message>> saved;
  };
  auto store = std::make_shared<MemoryStore>();
  store->saved["s"] = {Message::user("before"), Message::assistant("earlier")};
  builder.session_store = store;
  builder.session_id = "s";
  run({say("done")});
  EXPECT_THAT(all(&event::SessionLoaded::message_count), ElementsAre(2));
  // Two loaded messages and the prompt make 3, and the reply makes 4 in the store.
  EXPECT_EQ(last_request().size(), 3);
  EXPECT_EQ(store->saved["s"].size(), 4);
  EXPECT_THAT(all(&event::SessionSaved::session_id), ElementsAre("s"));

  events.clear();
  // The store is still set, so this shows that nothing is loaded or saved without a session id.
  builder.session_id.reset();
  run({say("done")});
  EXPECT_TRUE(all(&event::SessionLoaded::session_id).empty());
  EXPECT_TRUE(all(&event::SessionSaved::session_id).empty());
  EXPECT_EQ(last_request().size(), 1);
}

TEST(ContextSize, TheFirstRuleThatFitsTheNameDecides) {
  // A rule may fit in the middle of a name, as in openai/gpt-5. gemini-gpt-4 fits two rules and
  // gets the one for gemini. gpt-4-turbo-preview meets a narrower rule before the one for gpt-4,
  // to which gpt-4-32k falls. Case counts, so GPT-4o gets the 200,000 of an unknown name.
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"openai/gpt-5", 1'000'000}, {"gemini-gpt-4", 1'000'000}, {"o3-mini", 200'000},
      {"gpt-o1", 200'000},         {"gpt-4o-mini", 128'000},    {"gpt-4-turbo-preview", 128'000},
      {"gpt-4-32k", 8'192},        {"gpt-3.5-turbo", 16'385},   {"llama3.1:8b", 8'192},
      {"Llama-3", 200'000},        {"GPT-4o", 200'000},         {"", 200'000},
  };
  for (auto [model, window] : cases) EXPECT_EQ(context_window_for_model(model), window) << model;

  // A quarter of each message's text bytes, rounded down message by message.
  std::vector<Message> messages{Message::user("six b."), Message::user("six b."),
                                Message::assistant(Blocks{ToolUseBlock{"id", "a", json::object()}}),
                                Message::user("éééé")};
  // The texts of 6 bytes give 1 each, the tool call 0, and four é of 2 bytes each give 2. That
  // makes 4, where all 20 bytes divided at once would give 5.
  EXPECT_EQ(estimate_message_tokens(messages), 1 + 1 + 0 + 2);
}

TEST(TestOutcome, TheNewestTestRunDecidesByItsOutput) {
  auto bash = [](std::string command, std::string output, bool failed = false, std::string name = "Bash") {
    return ToolCallRecord{.name = std::move(name),
                          .output = std::move(output),
                          .input = json::object({{"command", command}}),
                          .is_error = failed};
  };
  using enum TestOutcome::Kind;
  // A later passing run outweighs an earlier failure. The error flag means Failed whatever the
  // output says, while the mere word `error` in a sentence does not. Bash and bash count as the
  // shell tool but BASH does not, and a command that is no string is passed over.
  const std::pair<std::vector<ToolCallRecord>, TestOutcome::Kind> cases[] = {
      {{}, NotRun},
      {{bash("pytest", "3 passed, 1 failed")}, Passed},
      {{bash("npm test", "FAILED: AssertionError")}, Failed},
      {{bash("npm test", "FAILED: AssertionError"), bash("pytest -x", "")}, Passed},
      {{bash("pytest", "ok 1\nnot ok 2", false, "bash")}, Failed},
      {{bash("pytest", "the error handling works")}, Passed},
      {{bash("pytest", "all tests passed", true)}, Failed},
      {{bash("pytest", "error", false, "run_command")}, NotRun},
      {{bash("pytest", "error", false, "BASH")}, NotRun},
      {{{.name = "Bash", .input = json::object({{"command", 7}})}}, NotRun},
  };
  for (const auto& [records, kind] : cases)
    EXPECT_EQ(last_test_outcome(records).kind, kind) << records.size();

  std::vector<ToolCallRecord> records{bash("pytest", "traceback")};
  // The 29 added records make the test run the oldest of 30, where it is still found. One more
  // puts it out of reach.
  records.resize(30, {.name = "read_file"});
  EXPECT_EQ(last_test_outcome(records).kind, Failed);
  EXPECT_EQ(last_test_outcome(records).output, "traceback");
  records.push_back({.name = "read_file"});
  EXPECT_EQ(last_test_outcome(records).kind, NotRun);
}

TEST(CompactionPrompt, AsksForTheSectionsAndCarriesThePlanBeforeTheNotes) {
  auto bare = compaction_summary_prompt({}, {});
  // The length pins the fixed wording without repeating it, so a change to that text must change
  // this number too.
  EXPECT_EQ(bare.size(), 616);
  EXPECT_TRUE(bare.ends_with("Leave a section out only if it has nothing in it."));

  std::vector<protocol::LivePlanStep> plan{{"", "Write it", "active"}};
  std::vector<std::string> notes{"uses tabs"};
  EXPECT_EQ(compaction_summary_prompt(plan, notes),
            bare + "\n\nThe current plan, to be reproduced in the Live plan section with its statuses:\n" +
                std::string(text::trim(carry_live_plan_section(plan))) +
                "\n\nNotes the agent saved earlier, to be reflected in the sections above:\n" +
                std::string(text::trim(carry_progress_notes_section(notes))));
  EXPECT_EQ(compaction_summary_prompt({}, notes).find("The current plan"), std::string::npos);
}

// Calls written as tool names, a capital letter for one that failed.
std::vector<ToolCallRecord> calls_of(std::string_view names) {
  std::vector<ToolCallRecord> calls;
  for (char name : names) {
    // abcXxX thus stands for one good call each of a, b and c, and then x failing, succeeding and
    // failing.
    bool failed = name >= 'A' && name <= 'Z';
    calls.push_back({.name = std::string(1, failed ? char(name - 'A' + 'a') : name), .is_error = failed});
  }
  return calls;
}

TEST(Nudges, WarnOnceOfAToolFailingThriceOrOfTwoTakingTurns) {
  // abXXX ends in three failures but has only five calls, and six are needed. abcXxX has a success
  // between its failures, abcYXX fails with two different tools, and abcabc takes turns among
  // three. A single tool called six times warns like two taking turns.
  const std::pair<std::string_view, bool> cases[] = {
      {"ababab", true},  {"aaaaaa", true},  {"abcXXX", true},  {"abXXX", false},
      {"abcabc", false}, {"abcXxX", false}, {"abcYXX", false}, {"abcxxx", false},
  };
  for (auto [names, warned] : cases)
    EXPECT_EQ(Nudges().after_tool_calls(calls_of(names)).has_value(), warned) << names;

  Nudges nudges;
  auto warning = nudges.after_tool_calls(calls_of("ababab"));
  ASSERT_TRUE(warning);
  EXPECT_THAT(warning->message, StartsWith("[system] You are stuck in a repetitive loop."));
  EXPECT_TRUE(warning->message.ends_with("Do NOT repeat the same commands."));
  EXPECT_EQ(warning->notice, "Doom loop detected — forcing new approach");
  // The last six calls are the abcXXX that warns in the table above, but this object has already
  // given its one warning.
  EXPECT_FALSE(nudges.after_tool_calls(calls_of("abababcXXX")));
}

TEST(Nudges, AFailingTestRunIsRetriedFourTimesWithTheStartOfItsOutput) {
  std::vector<ToolCallRecord> failed{{.name = "bash",
                                      .output = "E" + std::string(3000, 'x') + "tail",
                                      .input = json::object({{"command", "npm test"}}),
                                      .is_error = true}};
  Nudges nudges;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    auto retry = nudges.before_finishing(failed, "make npm test pass", 1);
    ASSERT_TRUE(retry) << attempt;
    EXPECT_EQ(retry->notice, fmt::format("Benchmark: retry {}/4", attempt));
    // The first 3000 characters are kept, the E and 2999 of the x, so `tail` is gone.
    EXPECT_EQ(retry->message,
              fmt::format("[system] Verification FAILED (attempt {}/4).\n\nOutput:\n```\nE{}\n```"
                          "\n\nTry a COMPLETELY DIFFERENT approach. Do NOT patch — rewrite.",
                          attempt, std::string(2999, 'x')));
  }
  // The four retries are used up. The new object on the next line still has all of its own, but
  // its prompt names no test command, so it gives none either.
  EXPECT_FALSE(nudges.before_finishing(failed, "make npm test pass", 1));
  EXPECT_FALSE(Nudges().before_finishing(failed, "make the tests pass", 1));
}

TEST(ToolResults, OldOnesBecomeStubsThatKeepTheirSavedPath) {
  auto result = [](std::string text) {
    return Message::user(Blocks{ToolResultBlock{"id", text + std::string(300, '.')}});
  };
  std::vector<Message> conversation(9, result(""));
  conversation[0] = result("full output: /tmp/x; read it with");
  // Counted from the newest, messages 8 to 2 use up the seven times 300 exactly and stay whole, so
  // a result that just fits is kept. Messages 1 and 0 become stubs.
  drop_old_tool_results(conversation, 7 * 300);

  auto text_of = [&](std::size_t at) {
    return message_text(blocks_of<ToolResultBlock>(conversation[at].content)[0]->content);
  };
  EXPECT_THAT(text_of(0), HasSubstr("read_file path=/tmp/x offset=1"));
  EXPECT_EQ(text_of(1), "[truncated — re-read file if needed]");
  EXPECT_EQ(text_of(2).size(), 300);
  // The input has 6 + 12 = 18 bytes. The first 6 and the last é stay, which is 8 and not 10
  // because an é is not split. The 10 in the text counts bytes.
  EXPECT_EQ(truncate_middle("aaaaaaéééééé", 10), "aaaaaa\n\n[... 10 chars omitted ...]\n\né");
}

TEST(CarriedSections, ShedFinishedStepsFirstAndTheOldestNotes) {
  std::vector<protocol::LivePlanStep> steps(20, {"", std::string(250, 'x'), "pending"});
  // The finished step goes before any open one, though it is second in the list. That does not
  // save enough, so two more go from the end and 17 of 20 are left. Each text of 250 is cut to 199
  // characters and an ellipsis.
  steps[1].status = "done";
  auto plan = carry_live_plan_section(steps);
  EXPECT_THAT(
      plan, HasSubstr("\n\n- (1 earlier finished steps not shown)\n- [ ] " + std::string(199, 'x') + "…\n"));
  EXPECT_TRUE(plan.ends_with("…\n- (2 later steps not shown)\n\n"));

  // The two newest long notes fit and the third does not. `small` is older than that one and goes
  // with it, short as it is, so the notes that stay are the newest without a gap.
  std::vector<std::string> notes{"small", std::string(3000, 'a'), std::string(3000, 'b'), " ",
                                 std::string(3000, 'c')};
  EXPECT_THAT(carry_progress_notes_section(notes), HasSubstr("\n\n- (2 older notes not shown)\n- bbb"));
}

TEST(SubagentPrompt, LeavesOutBlankSectionsAndKeepsGivenTextsAsTheyAre) {
  // The task keeps its own newline, which is why three follow it, and the context keeps its
  // spaces.
  auto whole = subagent_task_prompt({"Find x.\n", " why ", "/home/me/project"});
  EXPECT_THAT(whole,
              StartsWith("You are a focused subagent working on a specific delegated task.\n\n"
                         "YOUR TASK:\nFind x.\n\n\nCONTEXT:\n why \n\nWORKSPACE PATH:\n/home/me/project\n"
                         "Use this exact path for local repository/workdir operations unless the task "
                         "explicitly says otherwise.\n\nComplete this task using the tools available "
                         "to you."));
  EXPECT_THAT(whole, ::testing::EndsWith("returned to the parent agent as a summary."));

  // A blank context and an empty path lose their headings too, but the heading of the task stays
  // with nothing below it.
  auto bare = subagent_task_prompt({"", " \n ", ""});
  EXPECT_THAT(bare, StartsWith("You are a focused subagent working on a specific delegated task.\n\n"
                               "YOUR TASK:\n\n\nComplete this task"));
  // The opening line, a blank line, the heading, the empty task, a blank line and the closing text.
  EXPECT_EQ(bare.size(), 64 + 2 + 11 + 2 + 565);
}

}  // namespace
}  // namespace zuvo::loop
