// The events, errors and answers that the back end writes.
#include <cmath>

#include "protocol/agent_error.h"
#include "protocol/application.h"
#include "protocol/browser.h"
#include "protocol/engines.h"
#include "protocol/event_line.h"
#include "protocol/file_names.h"
#include "protocol/git.h"
#include "protocol/hooks.h"
#include "protocol/ipc_error.h"
#include "protocol/marketplace.h"
#include "protocol/ollama.h"
#include "protocol/organization.h"
#include "protocol/terminal.h"
#include "protocol/terminal_frames.h"
#include "protocol/terminal_lifecycle.h"
#include "support/json.h"

namespace zuvo::protocol {
namespace {

using testing::HasJson;
using testing::IsJson;
using ::testing::MatchesRegex;

json::Value payload_of(const AgentEvent& event) {
  // The copy keeps the result independent of the event's value, which lasts only for this
  // statement.
  return json::View(event_to_value(event))["payload"].copy();
}

TEST(AgentEvent, ALineHasSortedKeysAndTheRunInItsPayload) {
  // TextDelta is given no run here; event_line puts "R" into the payload.
  EXPECT_EQ(json::write(event_line(TextDelta{"Hel"}, "R", 7)),
            R"({"payload":{"run_id":"R","text":"Hel"},"seq":7,"type":"text_delta"})");
  // A line without a sequence number counts as 0, and so does one with a negative number.
  EXPECT_EQ(event_line_seq(event_line(TextDelta{}, "R", std::nullopt)), 0u);
  EXPECT_EQ(event_line_seq(R"({"seq":-1})"_json), 0u);
}

TEST(AgentEvent, OnlyAnEmptyOrNilRunIdIsReplaced) {
  // The nil id comes with and without dashes. "other" is no UUID either, yet it is kept, since
  // just an empty or nil id gives way to the line's run.
  std::pair<std::string, std::string> cases[] = {{"", "R"},
                                                 {std::string(32, '0'), "R"},
                                                 {"00000000-0000-0000-0000-000000000000", "R"},
                                                 {"other", "other"}};
  for (const auto& [given, expected] : cases) {
    json::Value line = event_line(ProcessStarted{.run_id = given}, "R", 1);
    EXPECT_EQ(json::View(line)["payload"]["run_id"].text(), expected);
  }
}

TEST(AgentEvent, AbsentValuesAreNullOrLeftOutAsTheInterfaceExpects) {
  // IsJson compares the whole value, so it also shows which keys are left out; HasJson looks only
  // for the members it names. Here the absent name must be written as null.
  EXPECT_THAT(payload_of(ToolInputDelta{}), IsJson(R"({"tool_call_id":"","name":null,"delta":""})"));
  EXPECT_THAT(payload_of(ApprovalRequired{}), HasJson(R"({"justification":null})"));
  EXPECT_THAT(payload_of(SubagentSpawned{}), IsJson(R"({"subagent_id":"","role":"","task":""})"));
  // A count of 0 that was set is written, unlike one that is absent.
  EXPECT_THAT(payload_of(SubagentComplete{.turns = 0}), IsJson(R"({"result":"","ok":false,"turns":0})"));
  EXPECT_THAT(payload_of(UserInputRequired{.questions = {{.options = {{"yes"}}}}}),
              HasJson(R"({"questions":[{"multiSelect":false,"options":[{"recommended":false}]}]})"));
  // A list that is set but empty is written as [].
  EXPECT_THAT(ContextCategory{.items = std::vector<ContextItem>()},
              IsJson(R"({"id":"","label":"","tokens":0,"estimated":false,"items":[]})"));
}

TEST(AgentEvent, EveryTypeReadsBackAsItself) {
  // The lambda takes the variant's alternatives from the type alone and builds a default value of
  // each, so an alternative added to AgentEvent is covered without a change here.
  []<class... Payloads>(std::type_identity<std::variant<Payloads...>>) {
    for (const AgentEvent& event : {AgentEvent(Payloads())...}) {
      EXPECT_EQ(json::from_value<AgentEvent>(event_to_value(event)), event) << event_type(event);
    }
  }(std::type_identity<AgentEvent>());
}

TEST(AgentError, KindsWithoutAMessageShowNone) {
  using enum AgentError::Kind;
  // This kind shows a fixed sentence and drops a message given to it, while LocalToolsMisused
  // shows its message bare.
  EXPECT_THAT(AgentError(BudgetExceeded), IsJson(R"({"code":"ZUVO_BUDGET_EXCEEDED"})"));
  EXPECT_EQ(AgentError(BudgetExceeded, "ignored").display(), "Cost budget exceeded");
  EXPECT_EQ(AgentError(LocalToolsMisused, "m").display(), "m");
  // The error's own JSON holds the message as given; a report, below, holds the displayed text
  // with its prefix.
  EXPECT_THAT(AgentError(Unauthorized, "m"), IsJson(R"({"code":"ZUVO_AUTH_UNAUTHORIZED","message":"m"})"));
}

TEST(AgentError, AReportNamesItsReporterButNotTheBuildMachine) {
  RunError report = agent_error_report("R", AgentError::provider("down"));
  // The path starts at src, so no build folder shows. The line number is left open because it
  // moves with every edit above the call.
  EXPECT_THAT(report.source_location.value(), MatchesRegex("src/protocol/replies.test.cpp:[0-9]+"));
  // Cleared so that the rest can be compared exactly.
  report.source_location.reset();
  EXPECT_THAT(report,
              IsJson(R"({"run_id":"R","code":"ZUVO_PROVIDER_ERROR","message":"Provider error: down"})"));
}

TEST(AgentError, AReportCarriesTheEnginesKindAndStatusAsFields) {
  AgentError refused(AgentError::Kind::ProviderRateLimit, "slow down");
  // Both are set by hand; the report in the test before has neither and leaves their keys out.
  refused.engine_kind = "provider";
  refused.status = 429;
  RunError report = agent_error_report("R", refused);
  report.source_location.reset();
  EXPECT_THAT(report, IsJson(R"({"run_id":"R","code":"ZUVO_PROVIDER_RATE_LIMIT",
    "message":"Provider rate limit exceeded: slow down","engine_kind":"provider","status":429})"));
}

TEST(IpcError, OnlyARejectionNestsItsMessage) {
  EXPECT_EQ(json::write(IpcError::not_found("m")), R"({"message":"m","type":"NotFound"})");
  // The code sits inside message here; with_code puts it beside the message instead.
  EXPECT_EQ(json::write(IpcError::rejected("c", "m")),
            R"({"message":{"code":"c","message":"m"},"type":"Rejected"})");
  EXPECT_EQ(json::write(IpcError::not_authorized("m").with_code("c")),
            R"({"code":"c","message":"m","type":"NotAuthorized"})");
}

TEST(Replies, TaggedAndFlattenedRecordsHaveTheirExactText) {
  // Text is compared, not parsed values, so key order and 0.0 against 0 count. The bytes 1b ff
  // become "G/8=" in Base64, as they are not valid UTF-8. The interrupted key appears only when
  // true, whereas dropped_before is written even as 0. An exit without a code still has a payload,
  // a kill has none. NaN has no JSON form and becomes null.
  std::pair<std::string, std::string_view> cases[] = {
      {json::write(ChannelFrame(DataFrame{.seq = 5, .bytes = "\x1b\xff"})),
       R"({"type":"data","payload":{"seq":5,"dropped_before":0,"bytes":"G/8="}})"},
      {json::write(ChannelFrame(DataFrame{.seq = 6, .dropped_before = 2, .interrupted = true})),
       R"({"type":"data","payload":{"seq":6,"dropped_before":2,"bytes":"","interrupted":true}})"},
      {json::write(ChannelFrame(ExitedFrame())), R"({"type":"exited","payload":{"code":null}})"},
      {json::write(ChannelFrame(KilledFrame())), R"({"type":"killed"})"},
      {json::write(PtySessionStatus(PtyExited{-1})), R"({"state":"exited","code":-1})"},
      {json::write(PtySessionOwner(AgentOwner{"R"})), R"({"kind":"agent","runId":"R"})"},
      {json::write(OllamaStreamEvent(OllamaDone())), R"({"kind":"done"})"},
      {json::write(EngineInstallProgress{EngineKind::ClaudeCode, InstallDownloading{3}}),
       R"({"engine":"claude-code","phase":"downloading","received":3,"total":null})"},
      {json::write(MarketplaceSourceView()),
       R"({"id":"","kind":"disk","name":"","location":"","reference":null,"pluginCount":0,"error":null})"},
      {json::write(SystemSnapshot{.cpu_usage_percent = NAN}),
       R"({"memoryTotalMb":0.0,"memoryFreeMb":0.0,"memoryUsedMb":0.0,"memoryUsedPercent":0.0,"cpuCount":0,)"
       R"("cpuUsagePercent":null,"os":"","arch":"","osVersion":""})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

// Every key is written, in declared order, an absent value as null; a hook entry without an error leaves
// the key out.
TEST(Replies, AnswersWriteTheirKeysInOrder) {
  // Each record sets one or two members at most, so the text also pins the defaults: a terminal is
  // running and owned by the user, and a hook is active.
  std::pair<std::string, std::string_view> cases[] = {
      {json::write(PtySessionInfo{.cols = 80, .rows = 24}),
       R"({"terminalId":"","workspaceId":"","title":"","cwd":"","shell":"","cols":80,"rows":24,"pid":null,)"
       R"("status":{"state":"running"},"createdAt":0,"degraded":null,"owner":{"kind":"user"},"label":"",)"
       R"("command":null,"startedAt":0,"exitCode":null,"endedAt":null})"},
      {json::write(BrowserPanelState()), R"({"tabs":[],"active":null})"},
      {json::write(GitFileDiff{.path = "a", .plus = 2}), R"({"path":"a","diff":"","plus":2,"minus":0})"},
      {json::write(HookEntryView{.timeout_sec = 30}),
       R"({"id":"","source":"user","file":"","event":"PreToolUse","matcher":"","command":"","timeoutSec":30,)"
       R"("status":"active","changed":false,"fingerprint":""})"},
      {json::write(RunAttachStatus{.run_id = "R"}),
       R"({"runId":"R","known":false,"state":null,"conversationId":null,"events":[]})"},
      {json::write(OrgInstructionsInfo()),
       R"({"organization":null,"etag":null,"ruleCount":0,"skillCount":0})"},
      {json::write(PluginSyncSummary()),
       R"({"installed":[],"updated":[],"removed":[],"failed":[],"needsReview":[]})"},
      {json::write(OllamaHttpResponse{.status = 200}), R"({"status":200,"body":""})"},
      {json::write(EngineCapabilities{.fast = true}),
       R"({"effort":false,"effortCeiling":null,"effortReason":null,"fast":true,"fastReason":null,)"
       R"("backgroundAgents":false,"backgroundAgentsReason":null})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(TerminalLifecycle, OnlyARunsOwnProcessGivesAnEvent) {
  // The terminal's id becomes the process id of the event, and an exit code of 0 is passed on as a
  // value, not taken for an absent one.
  TerminalLifecycle notice{
      .phase = LifecyclePhase::Exited, .terminal_id = "T", .run_id = "R", .exit_code = 0};
  EXPECT_EQ(terminal_lifecycle_run_event(notice),
            AgentEvent(ProcessExited{.run_id = "R", .process_id = "T", .exit_code = 0}));
  // A notice without a phase counts as a start.
  EXPECT_EQ(terminal_lifecycle_run_event({.run_id = "R"}), AgentEvent(ProcessStarted{.run_id = "R"}));
  // Nothing is reported without a run, for a terminal in the panel, or when a terminal is merely
  // closed.
  EXPECT_FALSE(terminal_lifecycle_run_event({}));
  EXPECT_FALSE(terminal_lifecycle_run_event({.run_id = "R", .in_panel = true}));
  EXPECT_FALSE(terminal_lifecycle_run_event({.phase = LifecyclePhase::Closed, .run_id = "R"}));
}

TEST(FileNames, OnlyTheLastExtensionOfTheLastComponentCounts) {
  // The dot in the folder's name does not count, and neither does upper case.
  EXPECT_EQ(image_mime_for_path("a.b/PHOTO.JPG"), "image/jpeg");
  // The earlier mp4 would make it a video; only the last extension decides.
  EXPECT_EQ(media_kind_for_path("song.mp4.Opus"), "audio");
  // In turn: a name that merely starts with a dot, an empty extension, an extension on a folder,
  // an image type that is not recognised, and a byte that is not UTF-8.
  for (auto name : {".png", "a.png.", "a.png/b", "a.tiff", "a.\xff"})
    EXPECT_FALSE(image_mime_for_path(name)) << name;
}

TEST(FileNames, AWorkspaceIsNamedForItsFolder) {
  // The trailing slash does not make the last component empty.
  EXPECT_EQ(workspace_display_name("/home/me/app/"), "app");
  // A byte that is not UTF-8 becomes the replacement character, so the name can be written as
  // JSON.
  EXPECT_EQ(workspace_display_name("/a\xff"), "a\uFFFD");
  // The root has no name to show, and the ".." below is none either, so both get the fallback.
  EXPECT_EQ(workspace_display_name("/"), "workspace");
  EXPECT_EQ(workspace_display_name("/a/.."), "workspace");
}

}  // namespace
}  // namespace zuvo::protocol
