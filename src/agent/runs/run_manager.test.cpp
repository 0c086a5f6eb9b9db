#include "agent/runs/run_manager.h"

#include <future>

#include "agent/pipeline/run_fixture.h"
#include "agent/runs/fake_engine.h"
#include "agent/runs/run_supervisor.h"
#include "base/scope_exit.h"
#include "support/scoped_env.h"

namespace zuvo::runs {
namespace {

using namespace ::testing;
using namespace protocol;
using testing::FailsWith;
using testing::must;

bool is_wrap_up(const RunRequest& request) {
  return request.prompt.starts_with("Your cost, step or time allowance");
}

class RunManagerTest : public pipeline::RunTest {
 protected:
  RunResult run() { return manager.run(request, events, cancel); }
  auto start() {
    return std::async(std::launch::async,
                      [this, copy = request] { return manager.run(copy, events, cancel); });
  }

  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
  RunManager manager{services, engine};
};

// Which event, counted from 1, reported which limit.
std::vector<std::pair<int, LimitKind>> reports_of(RunLimits limits, const std::vector<AgentEvent>& events) {
  RunSupervisor supervisor(limits);
  std::vector<std::pair<int, LimitKind>> reports;
  for (int number = 1; const auto& event : events) {
    if (auto kind = supervisor.observe(event)) reports.emplace_back(number, *kind);
    ++number;
  }
  return reports;
}

TEST(RunSupervisor, ReportsOnlyTheFirstLimitThatARunReaches) {
  const AgentEvent step = ToolStart{"1", "grep"};
  const AgentEvent dime = CostUpdate{.cost_usd_micros = 100'000};
  using Reports = std::vector<std::pair<int, LimitKind>>;
  EXPECT_EQ(reports_of({.max_steps = 5}, {step, step, step, step, step, step, step}),
            (Reports{{6, LimitKind::Steps}}));
  EXPECT_EQ(reports_of({.max_usd_micros = 200'000}, {dime, dime, dime}), (Reports{{2, LimitKind::Cost}}));
  EXPECT_EQ(reports_of({.max_usd_micros = 100'000, .max_steps = 1}, {step, step, dime, step}),
            (Reports{{2, LimitKind::Steps}}));
  EXPECT_EQ(reports_of({.max_usd_micros = 0, .max_steps = 0}, {step, step, dime, dime}), Reports());
}

TEST_F(RunManagerTest, AConversationHasOneRunOrOneCompactionAtATime) {
  const auto busy = FailsWith("A foreground run is already active for this conversation");
  const auto& conversation = request.conversation_id;
  engine->body = [](auto&, auto&, auto& token) { return FakeEngine::wait_for(token); };

  auto reservation = must(manager.reserve_for_compaction(conversation));
  manager.release(conversation, "someone else");
  EXPECT_THAT(run(), busy);
  EXPECT_THAT(event_types(), IsEmpty());
  manager.release(conversation, reservation);

  auto first = start();
  EXPECT_EQ(await<RunMeta>().status, "queued");
  EXPECT_THAT(run(), busy);
  EXPECT_THAT(manager.reserve_for_compaction(conversation),
              FailsWith("A run is active for this conversation; wait for it to finish or stop it"));
  must(manager.set_approval_level(conversation, ApprovalLevel::Auto));
  EXPECT_EQ(services->approval_levels.find(request.run_id), ApprovalLevel::Auto);

  must(manager.cancel(conversation));
  EXPECT_EQ(first.get().error(), AgentError::cancelled());
  EXPECT_EQ(services->approval_levels.find(request.run_id), std::nullopt);
  EXPECT_THAT(manager.cancel(conversation), FailsWith("No active run found for conversation"));
}

TEST_F(RunManagerTest, ARunThatIsSlowToStopDoesNotEvictItsSuccessor) {
  Cancel first_may_end;
  engine->body = [&, slow = request.run_id](const RunRequest& given, auto&, const Cancel& token) {
    return FakeEngine::wait_for(given.run_id == slow ? first_may_end : token);
  };
  auto first = start();
  await<RunMeta>();
  must(manager.cancel(request.conversation_id));
  request.run_id = uuid_v4();
  auto second = start();
  await<RunMeta>();

  first_may_end.cancel();
  first.wait();
  EXPECT_TRUE(manager.cancel(request.conversation_id));
  cancel.cancel();
}

TEST_F(RunManagerTest, TheFourthOfThreeStepsBringsAWrapUpAndOneEnd) {
  request.limits = {.max_steps = 3};
  request.enable_subagents = true;
  RunRequest wrap_up;
  engine->body = [&](const RunRequest& given, const pipeline::EventSink& sink, const Cancel& token) {
    if (is_wrap_up(given)) {
      wrap_up = given;
      sink.send(TextDelta{"Half done."});
      return FakeEngine::complete(given, sink);
    }
    sink.send(TextDelta{" Looking. "});
    for (auto name : {"a", "b", "c", "d"}) sink.send(ToolStart{name, name});
    return FakeEngine::wait_for(token);
  };

  EXPECT_EQ(must(run()).end, RunOutcome::End::LimitReached);
  EXPECT_THAT(event_types(), ElementsAre("meta", "text_delta", "tool_start", "tool_start", "tool_start",
                                         "tool_start", "text_delta", "limit_reached", "run_complete"));
  EXPECT_EQ(sent<LimitReached>()[0].kind, "steps");
  EXPECT_EQ(sent<RunComplete>()[0].stop_reason, "limit_reached");
  EXPECT_THAT(
      wrap_up.history,
      ElementsAre(
          HistoryMessage{"user", "Do the work."},
          HistoryMessage{"assistant", "Looking.\n\n(Work so far: 4 tool calls, starting with a, b, c, d.)"}));
  EXPECT_FALSE(wrap_up.limits || wrap_up.enable_subagents);
}

TEST_F(RunManagerTest, ALimitThatTheLastCostReachesStillEndsTheRunOnce) {
  request.limits = {.max_usd_micros = 50};
  engine->body = [](const RunRequest& given, const pipeline::EventSink& sink, auto&) {
    sink.send(CostUpdate{.tokens_prompt = 3, .tokens_completion = 1, .cost_usd_micros = 50});
    return FakeEngine::complete(given, sink);
  };
  EXPECT_EQ(must(run()), (RunOutcome{request.run_id, 100, 8, RunOutcome::End::LimitReached}));
  EXPECT_THAT(event_types(),
              ElementsAre("meta", "cost_update", "cost_update", "limit_reached", "run_complete"));
}

TEST_F(RunManagerTest, ARunWithinItsLimitsKeepsItsOwnEnd) {
  request.limits = {.max_usd_micros = 0, .max_steps = 1, .max_secs = UINT64_MAX};
  engine->body = [](const RunRequest&, const pipeline::EventSink& sink, auto&) -> RunResult {
    sink.send(ToolStart{"1", "grep"});
    sink.send(CostUpdate{.cost_usd_micros = 9});
    return fail(AgentError::provider("down"));
  };
  EXPECT_THAT(run(), FailsWith("down"));
  EXPECT_THAT(event_types(), ElementsAre("meta", "tool_start", "cost_update"));
}

TEST_F(RunManagerTest, CancellingAnEarlierRunLeavesThePresentOneAlone) {
  engine->body = [&](const RunRequest& given, auto&, const Cancel& token) {
    manager.cancel_run(given.conversation_id, "an earlier run");
    EXPECT_FALSE(token.cancelled());
    manager.cancel_run(given.conversation_id, given.run_id);
    return FakeEngine::wait_for(token);
  };
  EXPECT_EQ(run().error(), AgentError::cancelled());
}

// Of what the user's stop tells a run's browser, and when its calls are cut off.
class StopRecordingBrowser final : public tools::BrowserHost {
 public:
  explicit StopRecordingBrowser(std::vector<std::string>& heard) : heard_(heard) {}
  Result<json::Value> call(std::string_view, json::Value, const Cancel&) override { return fail("no page"); }
  std::optional<std::string> tab_url(const std::optional<std::string>&) override { return std::nullopt; }
  void stopping() override { heard_.emplace_back("stopping"); }
  bool finish(bool stopped) override {
    heard_.emplace_back(stopped ? "stopped" : "finished");
    return true;
  }

 private:
  std::vector<std::string>& heard_;
};

TEST_F(RunManagerTest, TheUsersStopTellsTheBrowserBeforeItCutsItsCallsOff) {
  std::vector<std::string> heard;
  services->tools->browsers.browser_session_register(request.run_id,
                                                     std::make_shared<StopRecordingBrowser>(heard));
  Cancel listening;
  engine->body = [&](auto&, auto&, const Cancel& token) {
    auto noted = token.on_cancel([&] { heard.emplace_back("cut off"); });
    listening.cancel();
    return FakeEngine::wait_for(token);
  };
  auto running = start();
  listening.wait();
  must(manager.cancel(request.conversation_id));
  EXPECT_EQ(running.get().error(), AgentError::cancelled());
  EXPECT_THAT(heard, ElementsAre("stopping", "cut off", "stopped"));
}

TEST_F(RunManagerTest, ACancelWhileStoppingSkipsTheWrapUp) {
  request.limits = {.max_secs = 1};
  engine->body = [&](const RunRequest& given, auto&, const Cancel& token) {
    EXPECT_FALSE(is_wrap_up(given));
    token.wait();
    cancel.cancel();
    return FakeEngine::wait_for(token);
  };
  EXPECT_EQ(run().error(), AgentError::cancelled());
  EXPECT_THAT(event_types(), ElementsAre("meta"));
}

TEST_F(RunManagerTest, AnEngineThatIgnoresItsTokenIsDroppedWithoutItsEndHook) {
  testing::TempHome home;
  home.file(".zuvo/hooks.json", R"({"hooks": {"RunEnd": [{"hooks": [{"command": "cat >> ended"}]}]}})");
  services->hook_approvals = [](const Path&) { return std::nullopt; };
  Cancel released;
  engine->body = [&](const RunRequest& given, const pipeline::EventSink& sink, const Cancel& token) {
    return engine_run_entry(*services, given, sink, token, [&](const RunContext&) {
      if (given.limits || is_wrap_up(given)) released.wait();
      return FakeEngine::complete(given, sink);
    });
  };

  request.limits = {.max_secs = 1};
  {
    RunManager impatient(services, engine, {.grace = 1ms, .wrap_up = 1ms});
    ScopeExit release([&] { released.cancel(); });
    must(impatient.run(request, events, cancel));
  }
  EXPECT_THAT(event_types(), ElementsAre("meta", "limit_reached", "run_complete"));
  EXPECT_EQ(sent<LimitReached>()[0].kind, "time");
  EXPECT_FALSE(project.has("ended"));

  // One that ends in its own time is heard to the end.
  request.limits.reset();
  must(run());
  EXPECT_THAT(project.read("ended"), HasSubstr(R"("status":"complete")"));
}

TEST_F(RunManagerTest, WhatAnEngineQueuedBeforeItWasGivenUpOnIsStillPassedOn) {
  Cancel queued;
  Cancel released;
  engine->body = [&](const RunRequest& given, const pipeline::EventSink& sink, const Cancel&) {
    if (is_wrap_up(given)) return FakeEngine::complete(given, sink);
    for (auto id : {"1", "2"}) sink.send(ToolStart{id, "grep"});
    sink.send(TextDelta{"said before the limit was acted on"});
    queued.cancel();
    released.wait();
    return FakeEngine::complete(given, sink);
  };

  request.limits = {.max_steps = 1};
  RunManager impatient(services, engine, {.grace = 0ms, .wrap_up = 0ms});
  ScopeExit release([&] { released.cancel(); });
  // Room for one event holds the run up until the engine has queued all that it says.
  auto narrow = std::make_shared<pipeline::EventQueue>(1);
  auto running = std::async(std::launch::async,
                            [&] { return impatient.run(request, pipeline::EventSink(narrow), cancel); });
  queued.wait();
  while (auto event = narrow->receive({})) {
    bool last = std::holds_alternative<RunComplete>(*event);
    events.send(*std::move(event));
    if (last) break;
  }
  must(running.get());
  EXPECT_THAT(event_types(),
              ElementsAre("meta", "tool_start", "tool_start", "text_delta", "limit_reached", "run_complete"));
}

}  // namespace
}  // namespace zuvo::runs
