/*
 * Tests the manager and its tools together, with a fake engine in place of a model and an
 * in-memory host in place of the store and the windows. The engine reports the requests it gets
 * through one channel, the host reports events, record changes and notifications through others,
 * and the tests wait on these instead of sleeping. Hooks in the host run code at exact moments,
 * such as during a save or just before a run, to bring about races on purpose.
 */
#include "agent/pipeline/run_fixture.h"
#include "agent/pipeline/run_tools.h"
#include "agent/runs/background/bg_agent_tools.h"
#include "agent/runs/fake_engine.h"
#include "base/task/one_shot.h"

namespace zuvo::runs {
namespace {

using namespace ::testing;
using protocol::BgAgentRecord;
using protocol::BgAgentState;
using testing::FailsWith;
using testing::HasJson;
using testing::must;

// Plays both sink and store. Workers call it from their own threads, hence the channels and the
// lock around the stored records. Hooks have to be set before the agent they concern is started.
class MemoryHost final : public RunEventSink, public BgAgentStore {
 public:
  void open_run(const std::string&, const std::string&) override {
    if (on_open) on_open();
  }
  void publish(const std::string&, const protocol::AgentEvent& event) override { published.try_send(event); }
  void finish_run(const std::string&) override {}
  void bg_agent_changed(const BgAgentRecord& record) override {
    changes.try_send(record);
    // Called in the announcing thread with the manager's lock free, so a hook may call back into
    // the manager.
    if (on_change) on_change(record);
  }
  void forward(BgAgentNoticeKind kind, const BgAgentRecord&) override { notifications.try_send(kind); }

  Result<> save(const BgAgentRecord& record) override {
    // Runs before the lock is taken, so that several saves can be held up at the same time.
    if (before_save) TRY(before_save());
    std::lock_guard lock(mutex_);
    stored_[record.id] = record;
    return {};
  }
  Result<std::vector<BgAgentRecord>> load_all() override {
    std::vector<BgAgentRecord> all;
    std::lock_guard lock(mutex_);
    for (const auto& [id, record] : stored_) all.push_back(record);
    return all;
  }
  Result<> remove(const std::string& id) override {
    std::lock_guard lock(mutex_);
    stored_.erase(id);
    return {};
  }

  std::function<void()> on_open;
  std::function<void(const BgAgentRecord&)> on_change;
  std::function<Result<>()> before_save;
  Channel<protocol::AgentEvent> published{1000};
  Channel<BgAgentRecord> changes{1000};
  Channel<BgAgentNoticeKind> notifications{1000};

 private:
  std::mutex mutex_;
  std::map<std::string, BgAgentRecord> stored_;
};

class BgAgentTest : public pipeline::RunTest {
 protected:
  BgAgentTest() {
    // Unless a test replaces it, the engine reports its request and then runs until it is
    // cancelled, which keeps an agent's place occupied.
    engine->body = [this](const protocol::RunRequest& given, auto&, const Cancel& token) {
      started.try_send(given);
      return FakeEngine::wait_for(token);
    };
  }

  template <class T>
  static T next(Channel<T>& channel) {
    // The time limit turns an event that never comes into a failed test instead of a hang.
    return channel.receive(Cancel().with_timeout(60s)).value();
  }

  BgAgentRecord start(std::string prompt, std::string kind = "general") {
    return must(bg_agent_start(agents, request, {std::move(kind), std::move(prompt)}));
  }

  // Drops the changes it passes over, so states must be awaited in the order in which they occur.
  BgAgentRecord await_state(BgAgentState state) {
    for (;;) {
      if (auto record = next(host.changes); record.state == state) return record;
    }
  }

  loop::ToolResult status(const json::Value& input) {
    // A new tool for each call, so that a test can change request.run_id and ask as another run.
    return bg_agent_status_tool(agents, request.run_id)->execute(input, {});
  }

  Channel<protocol::RunRequest> started{100};
  MemoryHost host;
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
  RunManager runs{services, engine};
  // Declared last and so destroyed first, while the host, the runs and the channels its workers
  // use still exist.
  BgAgentManager agents{runs, host, host, *services->trusted_roots};
};

TEST_F(BgAgentTest, FiveOfSevenRunAndTheOthersFollowInOrder) {
  std::vector<BgAgentRecord> records;
  for (int number = 1; number <= 7; ++number) {
    // A new parent each time, as the fifth start from a single run would be refused.
    request.run_id = uuid_v4();
    records.push_back(start(std::to_string(number)));
  }
  // The five workers may reach the engine in any order, so only the upper bound is checked.
  for (int count = 0; count < 5; ++count) EXPECT_LE(next(started).prompt, "5");
  EXPECT_EQ(agents.get(records[5].id)->state, BgAgentState::Queued);

  must(agents.stop(records[2].id));
  EXPECT_EQ(next(started).prompt, "6");
  // Certain by now: a worker ends its record before it gives up its place, and "6" could only
  // start in that place.
  EXPECT_EQ(agents.get(records[2].id)->state, BgAgentState::Cancelled);
  EXPECT_EQ(agents.get(records[6].id)->state, BgAgentState::Queued);
  // Taken as 8. Five are running, so "7" starts without another one ending.
  agents.set_max_parallel(99);
  EXPECT_EQ(next(started).prompt, "7");
}

TEST_F(BgAgentTest, WhoeverHearsOfANewAgentCanStopItAtOnce) {
  std::optional<Result<void, BgAgentError>> stopped;
  host.on_change = [&](const BgAgentRecord& record) {
    // stop() announces the cancelled record before it returns, which enters this hook again while
    // `stopped` is still empty. That inner stop is refused, and the outer answer then overwrites
    // the refusal.
    if (!stopped) stopped = agents.stop(record.id);
  };
  auto record = start("task");
  ASSERT_TRUE(stopped->has_value()) << stopped->error().message;
  EXPECT_EQ(await_state(BgAgentState::Cancelled).id, record.id);
  EXPECT_EQ(agents.get(record.id)->started_at, std::nullopt);
  EXPECT_FALSE(started.try_receive());
}

TEST_F(BgAgentTest, ThoseActiveAtAShutdownAreInterruptedAtTheNextStart) {
  // Raised to 1, so the first agent runs and the other two stay queued.
  agents.set_max_parallel(0);
  auto running = start("running");
  start("queued");
  auto stopped = start("stopped");
  next(started);
  must(agents.stop(stopped.id));
  EXPECT_THAT(agents.stop(stopped.id), FailsWith("This agent is stopped, which does not allow that."));
  EXPECT_THAT(agents.forget(running.id), FailsWith("This agent is running, which does not allow that."));
  // A shutdown ends the run without marking its record, so the store still has one agent as
  // running and one as queued.
  agents.shut_down();

  // A second manager on the same host stands for the next start. The old changes are drained
  // first, so that anything found after restore() would come from it.
  BgAgentManager restarted(runs, host, host, *services->trusted_roots);
  while (host.changes.try_receive()) {
  }
  must(restarted.restore());
  EXPECT_EQ(host.changes.try_receive(), std::nullopt);
  // The added separator shows that a root matches with or without one.
  for (const auto& record : restarted.list(project.path() / "")) {
    EXPECT_EQ(record.state, record.id == stopped.id ? BgAgentState::Cancelled : BgAgentState::Interrupted);
    EXPECT_EQ(record.started_at.has_value(), record.id == running.id);
    must(restarted.forget(record.id));
  }
  EXPECT_THAT(must(host.load_all()), IsEmpty());
  EXPECT_THAT(restarted.forget(running.id), FailsWith("No such background agent."));
}

TEST_F(BgAgentTest, AStopJustBeforeTheRunIsRegisteredStillEndsIt) {
  // Runs in the worker after the record is marked running and before the run manager hears of the
  // run, so only the token can end it. The id comes from the list because start() may not have
  // returned yet.
  host.on_open = [&] { must(agents.stop(agents.list().at(0).id)); };
  start("work");
  EXPECT_TRUE(await_state(BgAgentState::Cancelled).finished_at);
}

TEST_F(BgAgentTest, AStoppedAgentFreesItsConversationBeforeItsEngineHasStopped) {
  OneShot<bool> let_go;
  // Ignores its token and returns only when let go, like an engine that is slow to stop.
  engine->body = [&](const protocol::RunRequest& given, auto&, const Cancel&) -> RunResult {
    started.try_send(given);
    let_go.receive(Cancel().with_timeout(60s));
    return fail(protocol::AgentError::cancelled());
  };
  auto agent = start("work");
  auto conversation_id = next(started).conversation_id;
  must(agents.stop(agent.id));
  // Can succeed only if stop() itself freed the conversation, since the engine is still inside its
  // run.
  auto claim = runs.reserve_for_compaction(conversation_id, Cancel());
  let_go.send(true);
  EXPECT_TRUE(claim) << claim.error().display();
  // Also keeps let_go alive until the engine has finished with it.
  EXPECT_TRUE(await_state(BgAgentState::Cancelled).finished_at);
}

TEST_F(BgAgentTest, ParallelStartsCannotExceedTheLimitOfARun) {
  Cancel fifth_is_refused;
  host.before_save = [&]() -> Result<> {
    // Holds the admitted starts inside their first save until the fifth is refused. None of them
    // is in the manager's records by then, so the 4 in the message is counted from the places
    // reserved.
    fifth_is_refused.sleep_for(60s);
    return {};
  };
  run_in_parallel(5, [&] {
    auto agent = bg_agent_start(agents, request, {"general", "work"});
    if (agent) return;
    EXPECT_THAT(agent, FailsWith("The background agent was not started: This run has already started 4 "
                                 "background agents, which is the most it may."));
    fifth_is_refused.cancel();
  });
  EXPECT_EQ(agents.list().size(), 4);
  // Workers still save through the hook, which refers to a local of this test, so they must end
  // before it does.
  agents.shut_down();
}

TEST_F(BgAgentTest, SaysWhyAnAgentWasNotStarted) {
  auto refusal = [&](const protocol::RunRequest& parent) {
    return bg_agent_start(agents, parent, {"plan", "x"});
  };
  EXPECT_THAT(bg_agent_start(agents, request, {"plan", " "}),
              FailsWith("a background agent needs a non-empty `prompt`."));
  EXPECT_THAT(refusal({}), FailsWith(HasSubstr("Open a project first")));
  EXPECT_THAT(refusal({.workspace_root = data.path()}), FailsWith(HasSubstr("Trust this project first")));

  start("first");
  // The request the engine received is the agent's own, so using it as the parent makes this a
  // nested start.
  EXPECT_THAT(refusal(next(started)), FailsWith(EndsWith("cannot start another background agent.")));
  host.before_save = []() -> Result<> { return fail("disk full"); };
  EXPECT_THAT(refusal(request), FailsWith("The background agent was not started: disk full"));
  // The agent whose save failed was never added to the records.
  EXPECT_EQ(agents.list().size(), 1);
}

TEST_F(BgAgentTest, AnAgentThatExploresGetsItsTaskAndOnlyToolsThatRead) {
  request.history = {{"user", "earlier"}};
  auto record =
      must(bg_agent_start(agents, request, {"explore", " Find it ", " Scan logs\nand more", " in src "}));
  EXPECT_EQ(record.title, "Scan logs");

  auto given = next(started);
  EXPECT_EQ(given.prompt, "Find it\n\nContext:\nin src");
  EXPECT_THAT(given.history, IsEmpty());
  EXPECT_EQ(given.limits, (protocol::RunLimits{2'000'000, 60}));
  std::vector<std::string> names;
  // Builds the tools from the request that reached the engine, which shows that the read-only
  // setting survived the way through the queue.
  for (const auto& tool : pipeline::run_tools_build(*services, given, services->workspace_of(given)).all())
    names.push_back(tool->name());
  EXPECT_THAT(names, ElementsAre("glob", "grep", "list_dir", "read_file", "repo_map", "symbol_search"));
}

TEST_F(BgAgentTest, TheRecordFollowsTheRunAndTheParentHearsOfItsEndOnce) {
  engine->body = [](const protocol::RunRequest& given, const pipeline::EventSink& sink, auto&) {
    // Puts the record into a wait, which raises NeedsYou. The ToolStart after it ends the wait and
    // counts as the single step.
    sink.send(protocol::ApprovalRequired{"1", "write_file"});
    sink.send(protocol::ToolStart{"1", "write_file"});
    sink.send(protocol::ProgressNote{.text = "halfway"});
    sink.send(protocol::CostUpdate{.cost_usd_micros = 1'234'567});
    return FakeEngine::complete(given, sink);
  };
  // The same run is registered twice and one registration ends early. The notice must still reach
  // the run through the other.
  auto late_attempt = agents.notices().register_run(request.run_id);
  auto wrap_up = agents.notices().register_run(request.run_id);
  late_attempt.reset();

  auto id = start("Scan logs").id;
  EXPECT_EQ(next(host.notifications), BgAgentNoticeKind::NeedsYou);
  // The notice is pushed before this notification is sent, so the status call below is sure to
  // find it.
  EXPECT_EQ(next(host.notifications), BgAgentNoticeKind::Finished);

  // The space before the id checks that the tool trims it.
  auto first = testing::parse_json(status(json::object({{"agent_id", " " + id}})).content);
  EXPECT_THAT(
      json::View(first)["agents"][0].copy(),
      HasJson(
          R"({"state": "done", "steps": 1, "cost_usd": 1.234567, "last_note": "halfway", "error": null})"));
  EXPECT_THAT(
      json::View(first)["background_agent_notices"].strings(),
      ElementsAre(fmt::format(
          R"(Background agent "Scan logs" (agent_id {}) is done, $1.23, 1 step(s). Call bg_agent_status for details.)",
          id)));
  // The first call has already taken the notice.
  EXPECT_THAT(status(json::object()).content, Not(HasSubstr("background_agent_notices")));

  EXPECT_THAT(status(R"({"agent_id": "x"})"_json).content, StartsWith("agent_id is not a valid id"));
  request.run_id = uuid_v4();
  EXPECT_EQ(status(json::object({{"agent_id", id}})).content,
            "No background agent with that id was started by this run.");
}

TEST_F(BgAgentTest, AFailedRunIsReportedAndRemembered) {
  engine->body = [](auto&, auto&, auto&) -> RunResult {
    return fail(protocol::AgentError::provider("down"));
  };
  start("work");
  // The failure travels as an event: run() sends it as a RunError, follow_event() keeps its
  // message, and mark_finished() then chooses Failed.
  EXPECT_EQ(await_state(BgAgentState::Failed).error, "Provider error: down");
  next(host.published);
  EXPECT_EQ(std::get<protocol::RunError>(next(host.published)).code, "BG_AGENT_RUN");
}

}  // namespace
}  // namespace zuvo::runs
