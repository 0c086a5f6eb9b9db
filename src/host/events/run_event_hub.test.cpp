/*
 * Tests the hub together with its real journal in a temporary folder, and also the replay buffer
 * and the loading of journal files by themselves. The Hub fixture publishes through the hub and
 * compares what the recording desktop received with what replay returns. A restart builds a new
 * hub over the same folder, so what is replayed afterwards comes from disk.
 */
#include "host/events/run_event_hub.h"

#include "base/text.h"
#include "base/uuid.h"
#include "host/host_fixture.h"

namespace zuvo::host {
namespace {

using namespace testing;
using protocol::TextDelta;
using ::testing::ElementsAre;

class Hub : public ::testing::Test {
 protected:
  std::string open_run() {
    // The id has to be a UUID, because the journal loads no run whose header holds anything else.
    auto id = uuid_v4();
    hub_->open(id, uuid_v4());
    return id;
  }

  // The old hub is destroyed before the new one is built, so its journal has written all its lines
  // when the folder is read.
  void restart() { hub_.emplace(folder_.path(), desktop_); }

  // Numbers start at 1, so the default of 0 asks for every event.
  protocol::RunAttachStatus replay(const std::string& run, std::uint64_t after_seq = 0) {
    return hub_->replay(std::array{protocol::AttachRequest{run, after_seq}})[0];
  }

  TempDir folder_;
  RecordingDesktop desktop_;
  // Declared last and so destroyed first, while the folder and the desktop it refers to still
  // exist.
  std::optional<RunEventHub> hub_{std::in_place, folder_.path(), desktop_};
};

TEST_F(Hub, SendsTheEventsOfManyThreadsInTheOrderOfTheirNumbers) {
  auto run = open_run();
  run_in_parallel(4, [&] {
    for (int count = 0; count < 500; ++count) hub_->publish(run, TextDelta{"x"});
  });
  std::uint64_t expected = 0;
  // The recorded order must be 1, 2, 3 and on to 4 × 500 = 2000 without a gap, which fails if an
  // event is sent outside the lock that numbered it.
  for (const auto& line : desktop_.events("agent://app"))
    ASSERT_EQ(protocol::event_line_seq(line), ++expected);
  EXPECT_EQ(expected, 2000);
}

TEST_F(Hub, ReplaysFromTheMiddleOfAStretchAndMergesOnlyOneStream) {
  auto run = open_run();
  for (auto piece : {"a", "é", "c"}) hub_->publish(run, TextDelta{piece});
  for (auto stream : {"stdout", "stdout", "stderr"})
    hub_->publish(run, protocol::ToolOutputDelta{"call", stream, "o"});
  hub_->publish(run, protocol::RunComplete{run, "end_turn"});
  // The text pieces have numbers 1 to 3, the outputs 4 to 6 and the end 7. After 1, "é" and "c"
  // merge under the last number, 3. The two stdout pieces merge under 5, while stderr stays apart
  // as 6.
  auto before_restart = replay(run, 1);
  EXPECT_THAT(before_restart, HasJson(R"({"state": "finished", "events": [
      {"seq": 3, "payload": {"text": "éc"}}, {"seq": 5, "payload": {"text": "oo"}},
      {"seq": 6, "payload": {"text": "o"}}, {"seq": 7, "type": "run_complete"}]})"));
  EXPECT_TRUE(replay(run, 7).events.empty());
  restart();
  // The new hub rebuilds the stretches from single lines in the file, and must cut and merge them
  // just as memory did.
  EXPECT_EQ(replay(run, 1), before_restart);
}

TEST_F(Hub, ReplaysSeveralRunsAsTheyStoodAtOneMoment) {
  const auto first = open_run();
  const auto second = open_run();
  constexpr std::uint64_t rounds = 3000;
  // Each round adds to the first run and then to the second, so no moment has the first more than one ahead.
  std::jthread publisher([&] {
    for (std::uint64_t round = 0; round < rounds; ++round) {
      hub_->publish(first, protocol::ToolStart{"1", "grep"});
      hub_->publish(second, protocol::ToolStart{"1", "grep"});
    }
  });
  std::uint64_t seen_first = 0;
  std::uint64_t seen_second = 0;
  while (seen_second < rounds) {
    // The second run is asked for twice, around the first. This covers a run named two times and
    // an order of requests that differs from the order of publishing.
    auto statuses = hub_->replay(std::array<protocol::AttachRequest, 3>{
        {{second, seen_second}, {first, seen_first}, {second, seen_second}}});
    ASSERT_EQ(statuses[0], statuses[2]);
    // The count of events seen also serves as the next after_seq, which works because these events
    // are replayed one by one and not merged.
    seen_second += statuses[0].events.size();
    seen_first += statuses[1].events.size();
    // The numbers are unsigned, so a second run ahead of the first would wrap to a huge difference
    // and fail as well.
    ASSERT_LE(seen_first - seen_second, 1);
  }
}

TEST(ReplayBuffer, MergesAStretchOfDeltasHoweverLongItGrows) {
  ReplayBuffer buffer;
  const std::string piece(1 << 20, 'x');
  // Seventy pieces of 1 MiB make one stretch of 70 MiB. Asking after 69 must cut out the last
  // piece alone, and asking after 0 must still give a single line.
  constexpr std::uint64_t pieces = 70;
  for (std::uint64_t seq = 1; seq <= pieces; ++seq)
    buffer.add(protocol::event_line(TextDelta{piece}, "run", seq));
  auto lines = buffer.after(pieces - 1);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(protocol::event_line_seq(lines[0]), pieces);
  EXPECT_EQ(json::View(lines[0])["payload"]["text"].text_or().size(), piece.size());
  EXPECT_EQ(buffer.after(0).size(), 1);
}

TEST_F(Hub, AProcessIsNumberedWithItsRunOnlyWhileThatGoesOn) {
  auto run = open_run();
  protocol::TerminalLifecycle notice{.phase = protocol::LifecyclePhase::Started, .run_id = run};
  hub_->publish_process(notice);
  // From here on the run takes no numbers for its processes, so the exit below goes out without
  // one.
  hub_->finish(run);
  notice.phase = protocol::LifecyclePhase::Exited;
  hub_->publish_process(notice);

  auto lines = desktop_.events("agent://app");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_THAT(lines[0], HasJson(R"({"type": "process_started", "seq": 1})"));
  EXPECT_THAT(lines[1], HasJson(R"({"type": "process_exited"})"));
  // A line without a number reads as 0, which no numbered event has.
  EXPECT_EQ(protocol::event_line_seq(lines[1]), 0);

  // Unlike a command's answer, an event has its keys in byte order.
  auto notices = desktop_.events("terminal://lifecycle");
  ASSERT_EQ(notices.size(), 2);
  EXPECT_EQ(notices[0].get_object().begin()->key(), "command");
}

TEST_F(Hub, ATranscriptSeesWhatARunPublishesWithOrWithoutABufferButNotItsProcesses) {
  std::vector<json::Value> seen;
  hub_.emplace(folder_.path(), desktop_,
               [&](const std::string&, const json::Value& line) { seen.push_back(line); });
  auto run = open_run();
  hub_->publish_process({.phase = protocol::LifecyclePhase::Started, .run_id = run});
  hub_->publish(run, TextDelta{"a"});
  hub_->publish(uuid_v4(), TextDelta{"b"});
  ASSERT_EQ(seen.size(), 2);
  // The process took number 1 without being shown to the observer, so the first line seen has
  // number 2.
  EXPECT_THAT(seen[0], HasJson(R"({"seq": 2, "payload": {"text": "a"}})"));
  EXPECT_THAT(seen[1], HasJson(R"({"payload": {"text": "b"}})"));
  EXPECT_FALSE(json::View(seen[1])["seq"].exists());
  // The desktop gets all three: the process, the numbered text and the text of the run that was
  // never opened.
  EXPECT_EQ(desktop_.events("agent://app").size(), 3);
}

TEST_F(Hub, ARunThatACrashCutInsideACharacterIsInterruptedAndNoLongerWork) {
  auto run = open_run();
  hub_->publish(run, TextDelta{"kept"});
  EXPECT_TRUE(hub_->any_open());
  // Ends the journal's writer, so that the broken line lands after everything the hub had queued.
  hub_.reset();
  // The byte C3 opens a UTF-8 character of two bytes and the second is left out. The line has no
  // end either, and loading must skip it and keep the one before.
  must(must(os::File::append(folder_ / (run + ".ndjson"))).write("{\"payload\":{\"text\":\"\xC3"));

  restart();
  EXPECT_THAT(replay(run), HasJson(R"({"state": "interrupted", "events": [{"payload": {"text": "kept"}}]})"));
  EXPECT_FALSE(hub_->any_open());
}

// The hub tells nobody when it lets go, so the test looks until the replay follows the file.
bool comes_true(const std::function<bool()>& condition) {
  // Gives up after ten seconds, so a condition that never holds fails the test and does not hang
  // it.
  auto patience = Cancel().with_timeout(10s);
  while (!condition())
    if (!patience.sleep_for(1ms)) return false;
  return true;
}

TEST_F(Hub, KeepsAnEndedRunInItsJournalAloneAndStillReplaysWhatCameAfterItsEnd) {
  auto run = open_run();
  hub_->publish(run, TextDelta{"in memory"});
  hub_->publish(run, protocol::RunComplete{run, "end_turn"});
  auto file = folder_ / (run + ".ndjson");
  // The finishing line reaches the file before the hub is told, so the file is complete here
  // although the buffer may still be in use.
  ASSERT_TRUE(
      comes_true([&] { return os::read_text(file).value_or("").ends_with("{\"finished\":true}\n"); }));
  // Makes the file differ from memory. A replay that says "on disk" can then only have come from
  // the file.
  must(os::replace_file(file, text::replace_all(must(os::read_text(file)), "in memory", "on disk")));

  EXPECT_TRUE(comes_true([&] { return json::write(json::to_value(replay(run))).contains("on disk"); }));
  // The journal drops this event, so the replay below joins number 2 from the file with number 3
  // from memory.
  hub_->publish(run, protocol::RunNotice{.run_id = run, .kind = "note", .text = "late"});
  EXPECT_THAT(replay(run, 1), HasJson(R"({"state": "finished", "events": [
      {"seq": 2, "type": "run_complete"}, {"seq": 3, "payload": {"text": "late"}}]})"));
}

TEST(RunJournal, LoadsWhatADamagedFileStillHoldsAndLeavesUnreadableFilesAlone) {
  TempDir folder;
  auto run = uuid_v4();
  auto header = fmt::format(R"({{"run_id": "{}", "conversation_id": "{}"}})", run, uuid_v4());
  // Three files: one empty, one whose header lacks a conversation, and one with two good events
  // among cut and blank lines. Only the last gives a run. Its highest number is 7, so the next is
  // 8, and the line cut off after the finishing one does no harm.
  folder.file("empty.ndjson")
      .file("headless.ndjson", fmt::format("{{\"run_id\": \"{}\"}}\n{{\"seq\": 1}}\n", uuid_v4()))
      .file(run + ".ndjson",
            header + "\n{\"seq\": 1}\n{\"seq\": [\n\n{\"seq\": 7}\r\n{\"finished\": true}\n{\"se");

  auto runs = run_journal_load(folder.path());
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].run_id, run);
  EXPECT_EQ(runs[0].next_seq, 8);
  EXPECT_TRUE(runs[0].finished);
  EXPECT_THAT(runs[0].events.after(0), ElementsAre(IsJson(R"({"seq": 1})"), IsJson(R"({"seq": 7})")));
  // Files that give no run are passed over and not deleted.
  EXPECT_EQ(folder.files().size(), 3);
}

TEST_F(Hub, ReplaysARunFromTheFileItWasFoundInWhateverItsName) {
  auto run = uuid_v4();
  // The name does not match the run's id, so the replay works only if the hub remembers the path
  // that the loader found.
  folder_.file("renamed.ndjson", fmt::format("{{\"run_id\": \"{}\", \"conversation_id\": \"{}\"}}\n"
                                             "{{\"type\": \"text_delta\", \"seq\": 1}}\n",
                                             run, uuid_v4()));
  restart();
  EXPECT_THAT(replay(run), HasJson(R"({"known": true, "events": [{"seq": 1}]})"));
}

TEST_F(Hub, ForgetsOnlyEndedRunsBeyondTwentyAndPrunesTheJournalAtTheNextStart) {
  auto running = open_run();
  std::vector<std::string> ended;
  // With the running one, 25 runs are opened. Twenty are kept: the running one, though it is the
  // oldest, and the 19 ended last, which are 5 to 23.
  for (int count = 0; count < 24; ++count) hub_->finish(ended.emplace_back(open_run()));
  EXPECT_TRUE(replay(running).known);
  EXPECT_FALSE(replay(ended[4]).known);
  EXPECT_TRUE(replay(ended[5]).known);
  restart();
  // Forgetting a run in memory leaves its file, so 25 files stood here until the restart deleted
  // five.
  EXPECT_EQ(folder_.files().size(), 20);
}

}  // namespace
}  // namespace zuvo::host
