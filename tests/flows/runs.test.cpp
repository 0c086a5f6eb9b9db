/*
 * Plays agent runs, previews and compactions through the command interface against a scripted
 * model. A test lists the model's replies, which are used up in the order of the requests, then
 * starts a run and waits for its event lines, approving or answering where the run stops for the
 * user. The run id ties together the start, the lines, the approvals and a later attach, while a
 * cancel and a change of approval level go by the conversation id. Waiting for a certain line or
 * model request before the next command is what keeps the tests free of races.
 */
#include "base/text.h"
#include "base/uuid.h"
#include "flows/agent_flow.h"
#include "os/file.h"
#include "os/process_table.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;

// Used with HasJson, which compares just the keys given, so other fields of the closing line do
// not matter.
constexpr auto completed = R"({"type": "run_complete"})";

TEST(Runs, AnApprovedWriteReachesTheFileAndTheEventsComeInOrder) {
  AgentFlow flow{call("write_file", R"({"path": "hello.txt", "content": "héllo"})"),
                 say("Wrote ").say("it.")};
  // Written before the start, because the first model request is the one searched for it.
  flow.project.file("AGENTS.md", "Always greet in French.");
  auto run = flow.start("Write hello.txt");
  flow.line_of(run, "approval_required");
  // Checked while the approval is still open, so a write that did not wait for the answer would be
  // caught here.
  EXPECT_FALSE(flow.project.has("hello.txt"));
  flow.approve(run);

  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_EQ(flow.project.read("hello.txt"), "héllo");
  auto lines = flow.lines_of(run);
  EXPECT_EQ(text_of(lines), "Wrote it.");
  // Numbering starts at 1 and has no gaps: the line at index 0 carries seq 1. A lost, doubled or
  // reordered line breaks the match.
  for (std::size_t index = 0; index < lines.size(); ++index)
    EXPECT_EQ(json::View(lines[index])["seq"].u64(), index + 1);
  EXPECT_EQ(flow.model.request(0).headers.get("authorization"), "Bearer access");
  EXPECT_THAT(flow.model.request(0).text, HasSubstr("Always greet in French."));
}

TEST(Runs, ARefusedWriteChangesNothingAndCannotBeAnsweredTwice) {
  // The third argument fixes the tool call's id, which the second approval below has to name. The
  // refusal uses up the pending approval, so that later yes finds nothing to act on.
  AgentFlow flow{call("write_file", R"({"path": "a.txt", "content": "x"})", "write"), say("Very well.")};
  auto run = flow.start("Write a.txt");
  flow.approve(run, false);
  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_FALSE(flow.project.has("a.txt"));
  EXPECT_EQ(flow.driver.error("run_approve", {{"runId", run}, {"toolCallId", "write"}, {"approved", true}}),
            json::object({{"type", "NotFound"}, {"message", "No pending approval for write in run " + run}}));
}

// The level is auto, so no user is asked and the refusals come from the missing trust. A refused
// tool does not stop the run: the model gets its remaining turns and the run ends normally.
TEST(Runs, InAnUntrustedProjectARunReadsButNeitherWritesNorRunsCommandsEvenInAuto) {
  AgentFlow flow{call("read_file", R"({"path": "a.txt"})"),
                 call("write_file", R"({"path": "b.txt", "content": "x"})"),
                 call("run_command", R"({"command": "touch c.txt"})"), say("Read it.")};
  flow.project.file("a.txt", "the secret word is teal");
  flow.driver.ok("workspace_trust_set", {{"path", flow.project.path()}, {"trust", false}});
  auto run = flow.start("Read a.txt, then change things",
                        {{"permissions", json::object({{"approvalLevel", "auto"}})}});

  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_FALSE(flow.project.has("b.txt"));
  EXPECT_FALSE(flow.project.has("c.txt"));
  // Request 0 brought the read call, so request 1 is the first that can carry the file's text back
  // to the model.
  EXPECT_TRUE(flow.model.request(1).mentions("the secret word is teal"));
  std::vector<bool> refused;
  // A tool counts as refused when its result holds an error text. In order of the calls that gives
  // false for the read and true for the write and the command.
  for (const auto& line : flow.lines_of(run))
    if (json::View(line)["type"].text() == "tool_end")
      refused.push_back(json::View(line)["payload"]["result"]["error"].text().has_value());
  EXPECT_EQ(refused, (std::vector{false, true, true}));
}

TEST(Runs, AConversationHasOneRunAtATimeAndIsFreeRightAfterACancelOrAnEnd) {
  // The stalled reply never finishes, which keeps the conversation busy until the cancel.
  AgentFlow flow{say("Thinking").stall()};
  flow.model.otherwise(say("Done."));
  auto first = flow.start("One");
  // Makes sure that the first run has taken the stalled reply; otherwise one of the later runs
  // could receive it and hang.
  flow.line_of(first, "text_delta");
  // The start command itself succeeds here; the refusal arrives as the closing line of the second
  // run.
  EXPECT_THAT(json::write(flow.end_of(flow.start("Two"))),
              HasSubstr("A foreground run is already active for this conversation"));

  flow.driver.ok("run_cancel", {{"conversationId", flow.conversation_id}});
  // Covers both ways of becoming free: the first of the three starts follows the cancel, the other
  // two follow a normal end.
  for (int count = 0; count < 3; ++count) EXPECT_THAT(flow.end_of(flow.start("Again")), HasJson(completed));
  // Read only now, so the starts above did not depend on the first run's closing line having been
  // seen.
  EXPECT_THAT(flow.end_of(first), HasJson(R"({"payload": {"code": "ZUVO_RUN_CANCELLED"}})"));
  EXPECT_THAT(flow.driver.error("run_cancel", {{"conversationId", flow.conversation_id}}),
              HasJson(R"({"message": "Invalid state transition: No active run found for conversation"})"));
}

TEST(Runs, AttachingMidStreamAndThenListeningGivesTheExactText) {
  ModelReply reply;
  std::string expected;
  // Each piece has its own number, so a lost or repeated one changes the text, and the two-byte
  // letter would show a character cut in half.
  for (int count = 0; count < 3000; ++count) {
    reply.say(fmt::format("{}é ", count));
    expected += fmt::format("{}é ", count);
  }
  AgentFlow flow{reply};
  auto run = flow.start("Count");
  // At least one event must exist before the attach, since the last replayed event is read below.
  flow.line_of(run, "text_delta");
  auto status = flow.attach(run);
  flow.end_of(run);

  auto replayed = json::View(status)["events"].items();
  auto live = flow.lines_of(run);
  auto seen = *json::View(replayed.back())["seq"].u64();
  // The replay covers everything up to the seq in seen, and seq starts at 1, so that number is
  // also the index of the first live line not yet replayed. If the replay ends at seq 40, the live
  // text is taken from index 40, which holds seq 41.
  EXPECT_EQ(text_of(replayed) + text_of(std::span(live).subspan(seen)), expected);
  EXPECT_THAT(flow.attach(uuid_v4()), HasJson(R"({"known": false, "state": null, "events": []})"));
}

// The apostrophe stands in a shell comment, so a shell runs the line without trouble while the
// command analysis fails to parse it. With the user's approval the line runs unchanged; in auto,
// where nobody is asked, the same line is refused.
TEST(Runs, AnApprovedCommandRunsOnceAsWrittenWhereTheAnalysisCannotReadIt) {
  auto line = R"({"command": "echo fine # it's"})";
  AgentFlow flow{call("run_command", line, "approved"), say("Done."), call("run_command", line, "again"),
                 say("Done.")};
  auto approved = flow.start(
      "Say fine", {{"permissions", R"({"approvalLevel": "manual", "sessionAllowCommonShell": false})"_json}});
  flow.approve(approved);
  EXPECT_THAT(flow.line_of(approved, "tool_end"),
              HasJson(R"({"payload": {"result": {"exit_code": 0, "stdout": "fine\n"}}})"));
  // The conversation takes one run at a time, so the first must end before the second starts.
  flow.end_of(approved);

  auto unasked = flow.start("Say fine again", {{"permissions", R"({"approvalLevel": "auto"})"_json}});
  EXPECT_THAT(json::write(flow.line_of(unasked, "tool_end")),
              HasSubstr("Command validation failed: Command parsing failed"));
}

// An answer that does not fit must leave the question open, or the valid one after it would find
// nothing. Once that one is accepted, even a well-formed skip gets NotFound.
TEST(Runs, AQuestionStaysOpenUntilAnAnswerFitsIt) {
  AgentFlow flow{call("ask_user",
                      R"({"questions": [{"header": "Colour", "question": "Which?",
                                         "options": [{"label": "Red"}, {"label": "Blue"}]}]})",
                      "ask"),
                 say("Blue it is.")};
  auto run = flow.start("Ask me", {{"allowUserQuestions", true}});
  flow.line_of(run, "user_input_required");
  EXPECT_THAT(flow.driver.error("run_answer", {{"runId", run}, {"toolCallId", "ask"}}),
              HasJson(R"({"message": "Invalid answer: send answers or skipped"})"));
  flow.driver.ok("run_answer", {{"runId", run},
                                {"toolCallId", "ask"},
                                {"answers", R"([{"header": "Colour", "selected": ["Blue"]}])"_json}});
  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_THAT(flow.driver.error("run_answer", {{"runId", run}, {"toolCallId", "ask"}, {"skipped", true}}),
              HasJson(R"({"type": "NotFound"})"));
}

TEST(Runs, AStepLimitGivesAWrapUpAndOneEnd) {
  AgentFlow flow;
  // This model would list the folder without end. It changes its reply only when the request
  // itself says that the allowance is used up, so the closing text proves that the note reached
  // the model.
  flow.model.otherwise([](const ModelRequest& request) {
    return request.mentions("allowance for this task is used up") ? say("I stopped here.")
                                                                  : call("list_dir", R"({"path": "."})");
  });
  auto run = flow.start("Look around for ever", {{"limits", json::object({{"maxSteps", 3}})}});
  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  // Taken after the end, so the snapshot holds the complete run and a second closing event would
  // be counted.
  auto lines = flow.attach(run);
  EXPECT_THAT(flow.line_of(run, "limit_reached"), HasJson(R"({"payload": {"kind": "steps"}})"));
  // Searches the written text, and so relies on the writer putting no space after the colon.
  EXPECT_EQ(text::count(json::write(lines), R"("type":"run_complete")"), 1);
  EXPECT_EQ(text_of(flow.lines_of(run)), "I stopped here.");
}

TEST(Runs, ASwitchToAutoLetsTheNextWriteThroughButNotTheOneThatWaits) {
  AgentFlow flow{call("write_file", R"({"path": "a.txt", "content": "x"})"),
                 call("write_file", R"({"path": "b.txt", "content": "x"})"), say("Done.")};
  auto run = flow.start("Write both");
  // The first write must already be waiting when the level changes; if it came later, auto would
  // let it through.
  flow.line_of(run, "approval_required");
  // Level names are matched by case, and the failed command leaves the waiting approval as it was.
  EXPECT_THAT(flow.driver.error("run_set_approval_level",
                                {{"conversationId", flow.conversation_id}, {"level", "Auto"}}),
              HasJson(R"({"type": "NotFound", "message": "Unknown approval level Auto"})"));
  flow.driver.ok("run_set_approval_level", {{"conversationId", flow.conversation_id}, {"level", "auto"}});
  // The waiting write still needs an answer after the switch. Nobody answers for the second write,
  // so its file shows that auto applied to it.
  flow.approve(run, false);

  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_FALSE(flow.project.has("a.txt"));
  EXPECT_TRUE(flow.project.has("b.txt"));
}

TEST(Runs, StoppingAHelperLetsItsRunGoOn) {
  // The replies are shared by both: the run takes the first, the helper the stalled second, and
  // the run the third once the helper has been stopped.
  AgentFlow flow{call("agent", R"({"description": "Look", "prompt": "Look around"})"), say("Looking").stall(),
                 say("I will look myself.")};
  auto run = flow.start("Use a helper", {{"enableSubagents", true}});
  auto card = flow.line_of(run, "subagent_spawned");
  auto helper = json::View(card)["payload"]["subagent_id"].text_or();
  // Waits until the helper has asked the model. If it were stopped sooner, the run itself could
  // take the stalled reply and never end.
  flow.model.request(1);
  flow.driver.ok("helper_cancel", {{"runId", run}, {"subagentId", helper}});

  EXPECT_THAT(flow.end_of(run), HasJson(completed));
  EXPECT_THAT(flow.line_of(run, "subagent_complete"), HasJson(R"({"payload": {"reason": "stopped"}})"));
  EXPECT_THAT(flow.driver.error("helper_cancel", {{"runId", run}, {"subagentId", helper}}),
              HasJson(R"({"message": "Invalid state transition: No running helper found for that run"})"));
}

TEST(Runs, AfterAKillTheRunIsInterruptedItsProcessIsGoneAndTrustRemains) {
  // The process ignores the hangup signal, and exec keeps both that setting and the process id, so
  // the number in the file is that of the sleep. Losing its terminal would not end it, so its
  // absence later means that it was really killed.
  AgentFlow flow{call("process_start", R"({"command": "trap '' HUP; echo $$ > pid; exec sleep 600"})"),
                 say("Half an ans").stall()};
  auto run = flow.start("Start it");
  flow.approve(run);
  flow.line_of(run, "process_started");
  flow.line_of(run, "text_delta");
  auto journal = flow.driver.data_folder() / "run-journal" / (run + ".ndjson");
  auto patience = Cancel().with_timeout(60s);
  // Both facts must be on disk before the kill. The shell creates the pid file before echo fills
  // it, so the closing newline is awaited as the sign that the number is complete.
  while (!os::read_text(journal).value_or("").contains("Half an ans") ||
         !os::read_text(flow.project / "pid").value_or("").ends_with('\n'))
    ASSERT_TRUE(patience.sleep_for(10ms));
  auto pid = *text::parse_number<int>(text::trim(flow.project.read("pid")));

  flow.driver.kill_and_restart();
  auto status = flow.attach(run);
  EXPECT_THAT(status, HasJson(R"({"known": true, "state": "interrupted"})"));
  EXPECT_EQ(text_of(json::View(status)["events"].items()), "Half an ans");
  EXPECT_FALSE(os::process_start_time(pid));
  EXPECT_THAT(flow.driver.ok("workspace_open", {{"path", flow.project.path()}}),
              HasJson(R"({"is_trusted": true})"));
}

TEST(Runs, AProcessThatOutlivesItsRunStillReportsItsEnd) {
  // The loop waits for a file that the test creates only after the run's end, so the process is
  // certain to outlive the run.
  AgentFlow flow{
      call("process_start", R"({"command": "until [ -e stop ]; do sleep 0.05; done; echo bye; exit 3"})"),
      say("It runs.")};
  auto run = flow.start("Start it");
  flow.approve(run);
  flow.end_of(run);
  flow.project.file("stop");
  auto exited = flow.line_of(run, "process_exited");
  EXPECT_THAT(exited, HasJson(R"({"payload": {"status": "exited", "exit_code": 3, "tail": "bye"}})"));
  // The late line has no seq and so stands outside the run's numbered lines.
  EXPECT_FALSE(json::View(exited)["seq"].exists());
}

TEST(Runs, ALocalModelRunsWhileTheSignInServiceIsAway) {
  AgentFlow flow{say("Hello.")};
  // An expiry of 1 is long past, so a start that checked the sign-in would have to refresh these
  // tokens. The local runtime skips that check, and the absence of a session event shows that the
  // session was left alone.
  flow.driver.ok(
      "agent_auth_set_tokens",
      {{"tokens", R"({"access_token": "a", "refresh_token": "r", "device_id": "d", "expires_at": 1})"_json}});
  auto local = json::object(
      {{"baseUrl", flow.model.url()}, {"numCtx", 8192}, {"maxOutputTokens", 512}, {"maxTurns", 4}});
  EXPECT_THAT(flow.end_of(flow.start("Hi", {{"localRuntime", local}})), HasJson(completed));
  EXPECT_TRUE(flow.driver.events("session://changed").empty());
}

// The expired access token forces a refresh, and the service does not know the refresh token. That
// ends the session for good: the start fails, the interface is told, and the model is never asked.
TEST(Runs, ARefusedRefreshRefusesTheRunAndEndsTheSession) {
  AgentFlow flow{say("Hello.")};
  flow.driver.ok(
      "agent_auth_set_tokens",
      {{"tokens",
        R"({"access_token": "a", "refresh_token": "unknown", "device_id": "d", "expires_at": 1})"_json}});
  EXPECT_THAT(flow.driver.error("run_start", {{"request", flow.request("Hi")}}),
              IsJson(R"({"type": "NotAuthorized", "message": "Session expired — sign in again"})"));
  EXPECT_THAT(flow.driver.event("session://changed"), IsJson(R"({"signedIn": false})"));
  EXPECT_TRUE(flow.model.requests().empty());
}

TEST(Runs, ARequestThatDoesNotReadStartsNothing) {
  AgentFlow flow{say("Hello.")};
  auto request = flow.request("Hi", {{"permissions", R"({"approvalLevel": {"auto": null}})"_json}});
  // Arguments that cannot be read give a bare string as the error, not an object with a type, so
  // the whole value is read as text.
  EXPECT_THAT(
      json::View(flow.driver.error("run_start", {{"request", request}})).text_or(),
      HasSubstr("invalid args `request` for command `run_start`: invalid type: map, expected string"));
  EXPECT_THAT(flow.attach(json::View(request["runId"]).text_or()), HasJson(R"({"known": false})"));
  EXPECT_TRUE(flow.model.requests().empty());
}

TEST(Runs, APreviewCountsTheProjectsRulesAndAnInvokedCommandAndStartsNothing) {
  AgentFlow flow;
  auto used = [&](AgentFlow::Fields changes = {}) {
    auto usage = flow.driver.ok("context_preview", {{"request", flow.request("Hi", changes)}});
    // A missing count becomes 0, which fails the comparisons below instead of passing unnoticed.
    return json::View(usage)["used"].u64().value_or(0);
  };
  auto without_rules = used();
  flow.project.file("AGENTS.md", std::string(2000, 'x'));
  auto with_rules = used();
  // The rules file adds 2000 characters. At four characters a token that would be about 500
  // tokens, so the margin of 400 leaves some room.
  EXPECT_GT(with_rules, without_rules + 400);
  flow.project.file(".zuvo/commands/review.md", "Review " + std::string(2000, 'y'));
  EXPECT_GT(used({{"invokedCommand", json::object({{"name", "review"}, {"args", ""}})}}), with_rules + 400);
  EXPECT_TRUE(flow.model.requests().empty());
}

// Roles alternate, beginning with the user. The length of 400 characters matters: the token counts
// expected below come to 100 for each message.
json::Object compaction_of(const AgentFlow& flow, int message_count) {
  json::Array history;
  for (int index = 0; index < message_count; ++index)
    history.push_back(
        json::object({{"role", index % 2 ? "assistant" : "user"}, {"content", std::string(400, 'x')}}));
  return json::object({{"conversationId", flow.conversation_id},
                       {"provider", "openai"},
                       {"model", "gpt-5"},
                       {"history", history},
                       {"proxyBaseUrl", flow.model.url()}});
}

// Ten messages are refused before the model is asked, so the four replies serve the four later
// calls in order. Of eleven messages one is older than the ten that are kept: 1100 tokens before,
// 1000 after a snip, 100 freed.
TEST(Compaction, KeepsTenMessagesAndFallsBackToASnipUnlessTheSignInIsRefused) {
  AgentFlow flow{say("They spoke."), refuse(429), say("  "), refuse(401)};
  EXPECT_THAT(
      flow.driver.error("compact_session", {{"request", compaction_of(flow, 10)}}),
      HasJson(R"({"message": "Invalid state transition: there is not enough conversation to compact yet"})"));

  auto request = compaction_of(flow, 11);
  auto summarised = flow.driver.ok("compact_session", {{"request", request}});
  EXPECT_THAT(summarised, HasJson(R"({"method": "summary", "before_tokens": 1100})"));
  EXPECT_THAT(json::View(summarised)["summary"].text_or(), HasSubstr("They spoke."));
  EXPECT_EQ(json::View(summarised)["kept_messages"].items().size(), 10);
  // The names follow the order of the replies: first the 429, then the reply of blanks.
  for (auto cause : {"rate limit", "blank reply"}) {
    EXPECT_THAT(flow.driver.ok("compact_session", {{"request", request}}),
                HasJson(R"({"method": "snip", "summary": "", "after_tokens": 1000, "tokens_freed": 100})"))
        << cause;
  }
  // The 401 comes back as an error, where the two failures before it were covered by a snip.
  EXPECT_THAT(json::write(flow.driver.error("compact_session", {{"request", request}})),
              HasSubstr("Unauthorized: "));
}

TEST(Compaction, ACancelFreesTheConversationAtOnceAndTheSummaryIsStillAnswered) {
  Cancel gate;
  AgentFlow flow{say("They spoke.").pause_until(gate)};
  // Sent without waiting for the answer, which cannot come before the gate opens.
  auto asked = flow.driver.send("compact_session", json::object({{"request", compaction_of(flow, 11)}}));
  // The model must hold the request before the cancel, or the cancel could find no compaction to
  // act on.
  flow.model.request(0);
  flow.driver.ok("run_cancel", {{"conversationId", flow.conversation_id}});
  // A second cancel that finds nothing proves that the conversation is free while the summary is
  // still held back.
  EXPECT_THAT(json::write(flow.driver.error("run_cancel", {{"conversationId", flow.conversation_id}})),
              HasSubstr("No active run found"))
      << "the first cancel freed the conversation";
  gate.cancel();
  auto answered = flow.driver.answer(asked);
  ASSERT_TRUE(answered) << json::write(answered.error());
  EXPECT_THAT(*answered, HasJson(R"({"method": "summary"})"));
}

}  // namespace
}  // namespace zuvo::testing
