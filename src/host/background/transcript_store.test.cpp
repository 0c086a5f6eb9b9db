/*
 * Runs TranscriptStore against the real table of the fixture's store. Events go in through record,
 * reach the table with a flush or when the transcript store is destroyed, and are read back with
 * lines_after or plain SQL. The underlying store outlives each TranscriptStore, so a test can look
 * at what one left behind. Store failures are provoked by renaming the table away and back.
 */
#include "host/background/transcript_store.h"

#include "host/background/agent_reports.h"
#include "host/background/agent_store.h"
#include "host/host_fixture.h"
#include "protocol/event_line.h"

namespace zuvo::host {
namespace {

using namespace testing;
using protocol::TextDelta;
using ::testing::ElementsAre;

class Transcripts : public HostFixture {
 protected:
  // A second call destroys the earlier TranscriptStore first, which stores what it still holds, so
  // it acts like a restart over the same table.
  void open(TranscriptLimits limits = {}) { transcripts_.emplace(*store_, limits).bind("run", "agent"); }

  // The number rises with each call, whatever the run, and open() does not reset it.
  void record(const protocol::AgentEvent& event, const std::string& run_id = "run") {
    transcripts_->record(run_id, protocol::event_line(event, run_id, ++seq_));
  }

  // Numbers start at 1 here, so asking for what comes after 0 leaves out none of the lines made by
  // the fixture's record.
  std::vector<json::Value> stored(const std::string& agent_id = "agent") {
    transcripts_->flush();
    return must(transcripts_->lines_after(agent_id, 0));
  }

  std::optional<TranscriptStore> transcripts_;
  std::uint64_t seq_ = 0;
};

TEST_F(Transcripts, AMegabyteResultIsStoredWithinTheLimitAsValidTextAndMarked) {
  open();
  std::string output;
  // The sign takes three bytes in UTF-8, so this makes 999,999 bytes, nearly four times the
  // default line limit of 262,144.
  for (int count = 0; count < 333'333; ++count) output += "€";
  record(protocol::ToolEnd{"call", json::object({{"output", output}, {"note", "kept whole"}})});

  auto line = stored().at(0);
  auto kept = json::View(line)["payload"]["result"]["output"].text_or();
  EXPECT_LE(json::write(line).size(), 256 * 1024);
  // The lower bound of 256,000 bytes shows that no more is cut than the limit asks for, give or
  // take the JSON around the text.
  EXPECT_GT(kept.size(), 250 * 1024);
  // A whole sign before the marker shows that the cut falls between characters; cutting by bytes
  // alone could leave part of one.
  EXPECT_TRUE(kept.ends_with("€...[truncated]"));
  EXPECT_THAT(line, HasJson(R"({"payload": {"result": {"note": "kept whole"}}})"));
  EXPECT_EQ(transcripts_->is_truncated("agent"), true);
}

TEST_F(Transcripts, LeavesOutLargeImagesAndEmptiesALineThatCannotBeShortened) {
  open({.line_bytes = 200, .image_bytes = 4});
  // Five bytes, one more than the image limit.
  record(protocol::ToolMedia{"call", "data:"});
  // The array takes 801 bytes as JSON, yet no single string in it is long enough to be worth
  // cutting. The payload is emptied down to the run's id, while type and seq stay.
  record(protocol::ToolEnd{"call", json::to_value(std::vector<std::string>(100, "short"))});
  auto lines = stored();
  EXPECT_THAT(lines.at(0), HasJson(R"({"payload": {"image_data_url": "", "image_omitted": true}})"));
  EXPECT_THAT(lines.at(1), IsJson(R"({"type": "tool_end", "seq": 2, "payload": {"run_id": "run"}})"));
}

TEST_F(Transcripts, DeltasOfOneStreamBecomeOneRowNumberedByTheLastThatHasANumber) {
  open();
  record(TextDelta{"a"});
  record(TextDelta{"b"});
  // Goes around the fixture's record, so seq_ stays at 2. The merged row keeps 2, the last number
  // it was given, and the thinking delta gets 3.
  transcripts_->record("run", protocol::event_line(TextDelta{"c"}, "run", std::nullopt));
  record(protocol::ThinkingDelta{"d"});
  EXPECT_THAT(stored(), ElementsAre(IsJson(R"({"type": "text_delta", "seq": 2,
                                               "payload": {"run_id": "run", "text": "abc"}})"),
                                    HasJson(R"({"type": "thinking_delta", "seq": 3})")));
}

TEST_F(Transcripts, DropsDeltasBeyondTheBudgetButKeepsTheEnd) {
  open({.run_bytes = 1000});
  // 1,500 characters of text against a budget of 1,000 bytes. The closing run_complete must still
  // get in, which is why the check below allows 1,200.
  for (int count = 0; count < 150; ++count) record(TextDelta{"0123456789"});
  record(protocol::RunComplete{"run", "end_turn"});
  auto lines = stored();
  EXPECT_LT(json::write(lines).size(), 1200);
  EXPECT_THAT(lines.back(), HasJson(R"({"type": "run_complete"})"));
  EXPECT_EQ(transcripts_->is_truncated("agent"), true);
}

TEST_F(Transcripts, NothingOfAForgottenAgentOrOfAForegroundRunIsEverStored) {
  open();
  record(TextDelta{"stored"});
  transcripts_->flush();
  record(TextDelta{"pending"});
  must(BgAgentPersistence(*store_, *transcripts_).remove("agent"));
  // Binding the run again must not bring the agent back: lines stored before the removal, pending
  // during it and recorded after it must all be gone.
  transcripts_->bind("run", "agent");
  record(TextDelta{"late"});
  record(TextDelta{"foreground"}, "other run");
  // Destruction stores what is pending, so a line wrongly held in memory would show up in the
  // query.
  transcripts_.reset();
  EXPECT_TRUE(must(store_->query("SELECT 1 FROM agent_transcripts")).empty());
}

TEST_F(Transcripts, AFailedBatchIsKeptAndWhatIsPendingIsStoredAtTheEnd) {
  open();
  must(store_->execute("ALTER TABLE agent_transcripts RENAME TO away"));
  record(protocol::TurnComplete{"first"});
  transcripts_->flush();
  must(store_->execute("ALTER TABLE away RENAME TO agent_transcripts"));
  record(protocol::TurnComplete{"second"});
  // Replacing the store makes the old one write both lines, the one whose batch failed and the one
  // recorded since, in their order.
  open();
  EXPECT_THAT(stored(), HasJson(R"([{"seq": 1}, {"seq": 2}])"));
}

TEST_F(Transcripts, ARowIsNumberedByItsSeqOnlyWhereThatIsASigned64BitInteger) {
  open();
  // The second number is the largest that fits and the third is one past it. That one, the
  // fraction, the string and the line without a seq all fall back to 0, where only the first row
  // stays.
  for (auto seq : {"-1", "9223372036854775807", "9223372036854775808", "2.5", "\"7\""})
    transcripts_->record("run",
                         must(json::parse(std::string(R"({"type":"turn_complete","seq":)") + seq + "}")));
  transcripts_->record("run", must(json::parse(R"({"type":"turn_complete"})")));
  transcripts_->flush();
  std::vector<std::optional<std::int64_t>> numbers;
  for (const auto& row : must(store_->query("SELECT seq FROM agent_transcripts ORDER BY seq")))
    numbers.push_back(row.integer(0));
  EXPECT_THAT(numbers, ::testing::ElementsAre(-1, 0, INT64_MAX))
      << "the rows numbered 0 after the first are ignored";
}

TEST_F(Transcripts, LetsGoOfARunOnceItHasEndedAndAllItsLinesAreStored) {
  open();
  must(store_->execute("ALTER TABLE agent_transcripts RENAME TO away"));
  record(protocol::RunComplete{"run", "end_turn"});
  transcripts_->finish("run");
  transcripts_->flush();
  must(store_->execute("ALTER TABLE away RENAME TO agent_transcripts"));
  EXPECT_EQ(stored().size(), 1) << "a line that could not be stored yet keeps the run";

  // The run was let go by the successful flush above, so its id is no longer bound and this line
  // is dropped.
  record(TextDelta{"after the end"});
  EXPECT_EQ(stored().size(), 1);
}

TEST_F(Transcripts, TheLastChangeOfAnAgentDoesNotBindItsEndedRunAgain) {
  TranscriptStore transcripts(*store_);
  RunEventHub events(data_ / "journal", desktop_);
  BgAgentReports reports(events, transcripts, desktop_);
  protocol::BgAgentRecord agent{.id = "agent", .run_id = "run", .state = protocol::BgAgentState::Running};
  reports.bg_agent_changed(agent);
  transcripts.record("run", protocol::event_line(TextDelta{"said"}, "run", 1));
  reports.finish_run("run");
  transcripts.flush();

  agent.state = protocol::BgAgentState::Done;
  // Arrives after finish_run. If it bound the run again, the late delta would become a second
  // line.
  reports.bg_agent_changed(agent);
  transcripts.record("run", protocol::event_line(TextDelta{"late"}, "run", 2));
  transcripts.flush();
  EXPECT_EQ(must(transcripts.lines_after("agent", 0)).size(), 1);
}

TEST_F(Transcripts, AnAgentIsAnnouncedWholeOrNotAtAll) {
  TranscriptStore transcripts(*store_);
  RunEventHub events(data_ / "journal", desktop_);
  BgAgentReports reports(events, transcripts, desktop_);
  protocol::BgAgentRecord agent{.id = "agent", .project_root = "/p", .run_id = "run"};
  reports.bg_agent_changed(agent);
  // A lone 0xE9 byte at the end is not valid UTF-8, so this change is not announced, not even in
  // part.
  agent.project_root = "/caf\xe9";
  reports.bg_agent_changed(agent);
  auto announced = desktop_.events("bg-agent://changed");
  agent.project_root = "/p";
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced[0], json::to_value(agent));
}

TEST_F(Transcripts, OnlyTheNewestAgentsKeepTheirs) {
  open({.agents_kept = 2});
  BgAgentPersistence records(*store_, *transcripts_);
  std::int64_t created_at = 0;
  for (std::string id : {"a", "b", "c"}) {
    // Creation times rise, so with two agents kept it is "a" that loses its line.
    must(records.save({.id = id, .created_at = ++created_at}));
    transcripts_->bind(id, id);
    record(TextDelta{id}, id);
    transcripts_->flush();
  }
  EXPECT_TRUE(stored("a").empty());
  EXPECT_EQ(stored("b").size() + stored("c").size(), 2);
}

}  // namespace
}  // namespace zuvo::host
