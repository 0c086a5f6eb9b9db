/*
 * Runs tool calls through a whole pipeline, with real shell commands, files and hook scripts, and
 * checks both the JSON that a call returns and the events that were sent. The fixture builds the
 * pipeline from the request and the services as they stand, then takes each call through the steps
 * in a bridge's order. Whatever the pipeline is built from must therefore be set before it opens,
 * which the first call does if the test has not. Where a user must answer, the call runs on
 * another thread while the test awaits its card and replies. Other tests put the policy, hook
 * runner, question channel or path and prompt helpers to work directly.
 */
#include "agent/pipeline/tool_pipeline.h"

#include <future>

#include "agent/mcp/server_tools.h"
#include "agent/pipeline/permissions/path_normalize.h"
#include "agent/pipeline/prompt_content.h"
#include "agent/pipeline/run_fixture.h"
#include "agent/pipeline/run_tools.h"
#include "agent/pipeline/tool_result.h"
#include "agent/tools/processes/process_host.h"
#include "base/regex.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "os/file.h"
#include "os/process_table.h"
#include "support/scoped_env.h"

namespace zuvo::pipeline {
namespace {

using namespace ::testing;
using namespace zuvo::testing;
using namespace protocol;
using policy::PolicyDecision;
using policy::ToolClass;

class Pipeline : public RunTest {
 protected:
  // Ends what still runs under the run's cancel while the fixture's members exist, as they are
  // destroyed only after this body. The test's own locals are gone by then, so this comes too late
  // for a future that is still waiting.
  ~Pipeline() override { cancel.cancel(); }

  // Builds a new pipeline from the present request, services and context_window, and lets go of
  // the fixture's earlier one. A reference returned before may then dangle.
  ToolPipeline& open(const ToolList& extra = {}) {
    // Asked for once, because every call gives another workspace_id and the setup, tools and hooks
    // must share the same instance.
    auto workspace = services->workspace_of(request);
    // The list fills PipelineSetup by position, so it must follow the order of the fields. The
    // last one, condense_output, is left out and stays true.
    pipeline = must(ToolPipeline::open(
        request, {services, workspace, run_tools_build(*services, request, workspace, extra),
                  hooks_load_for_run(*services, request.run_id, workspace, events, cancel), events, cancel,
                  context_window}));
    return *pipeline;
  }

  // Takes one call through every step, as a bridge would. A refusal becomes an error result, and
  // neither it nor a question reaches the steps that follow execute.
  json::Value use(std::string name, json::Value arguments) {
    // Opening this late lets a test arrange files, hooks and permissions first. A test that uses
    // the pipeline member itself must have opened it or finished a call before.
    if (!pipeline) open();
    // The call is destroyed when this function returns, and its turn with it, so even a refused
    // call lets the next one go on.
    auto call = pipeline->begin(uuid_v4(), std::move(name), std::move(arguments));
    if (auto admitted = pipeline->admit(call); !admitted) return error_result(admitted.error().message);
    if (call.asks_user()) return pipeline->ask_user(call);
    auto result = pipeline->execute(call);
    pipeline->fire_post_hooks(call, result);
    pipeline->announce_notes(call, result);
    pipeline->attach_path_rules(call, result);
    return result;
  }

  // Needs a thread of its own, since the call blocks until the test answers or cancels. The
  // destructor of a future from std::async waits for that thread, so a test must end the call
  // before it drops the future.
  std::future<json::Value> start(std::string name, json::Value arguments) {
    return std::async(std::launch::async, &Pipeline::use, this, std::move(name), std::move(arguments));
  }

  json::Value command(std::string_view line) { return use("run_command", json::object({{"command", line}})); }

  // Wraps one command in the nested form of a hooks file: "PreToolUse" and "exit 2" give {"hooks":
  // {"PreToolUse": [{"hooks": [{"command": "exit 2"}]}]}}.
  static std::string hooks_file(std::string_view event, std::string_view line) {
    auto group = json::object({{"hooks", json::array({json::object({{"command", line}})})}});
    return json::write(json::object({{"hooks", json::object({{event, json::array({group})}})}}));
  }

  // Must come before the pipeline opens, as that is when hooks are loaded. The approvals callback
  // reports no approved file, so these tests also show that a hook from the home folder runs
  // without one.
  void user_hook(std::string_view event, std::string_view line) {
    home.file(".zuvo/hooks.json", hooks_file(event, line));
    services->hook_approvals = [](const Path&) { return std::nullopt; };
  }

  TempHome home;
  // Read by open alone, so a change has no effect on a pipeline that is already open.
  std::uint64_t context_window = 200'000;
  std::shared_ptr<ToolPipeline> pipeline;
};

// The content is always "new", which the edit in SwitchingToManualMakesTheNextWriteAsk names as
// its old_string.
json::Value write_to(std::string_view path) {
  return json::object({{"path", path}, {"content", "new"}});
}

// A missing member reads as an empty string, which is how the tests see that nothing was attached.
// It cannot be told from a member that holds empty text.
std::string member(json::View result, std::string_view key) {
  return result[key].text_or();
}

TEST_F(Pipeline, LongOutputStreamsLiveAndLiesWholeInTheSpillFile) {
  allow_everything();
  std::string output;
  while (output.size() < 300'000) output += "ab€€€€€€€€€\n";  // reads end inside characters
  project.file("big.txt", output);

  auto result = command("cat big.txt");

  std::string streamed;
  // Each € takes three bytes, so a read may stop in the middle of one. The joined deltas equal the
  // output only if such a character is carried over whole.
  for (const auto& delta : sent<ToolOutputDelta>()) streamed += delta.text;
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both long strings when they differ.
  EXPECT_TRUE(streamed == output);
  EXPECT_THAT(result, HasJson(R"({"exit_code": 0, "truncated": true})"));
  EXPECT_THAT(member(result, "stdout"),
              AllOf(StartsWith("ab€"), HasSubstr("tokens omitted"), EndsWith("€\n")));
  Path saved = member(result, "stdout_saved_to");
  EXPECT_TRUE(must(os::read_text(saved)) == output);
  // Only the owner may read the saved output or enter its folder.
  EXPECT_EQ(must(os::file_info(saved)).mode, 0600u);
  EXPECT_EQ(must(os::file_info(saved.parent_path())).mode, 0700u);
}

TEST_F(Pipeline, CancelLeavesNoGrandchild) {
  allow_everything();
  // The script starts sleep in the background, prints its process id and waits. Ending just the
  // shell would leave sleep running, so the whole family of processes has to go.
  project.script("parent.sh", "sleep 600 &\necho $!\nwait");
  auto result = start("run_command", R"({"command": "sh parent.sh"})"_json);
  // Waiting for the printed id also makes sure that the grandchild exists before the cancel.
  // Without that, the test could pass with nothing to end.
  auto grandchild = text::parse_number<int>(text::trim(await<ToolOutputDelta>().text)).value();

  cancel.cancel();

  EXPECT_THAT(result.get(), IsJson(R"({"error": "cancelled"})"));
  // The call can answer before its worker has finished, so the process is looked up only after the
  // workers have been joined.
  services->tool_workers.join();
  EXPECT_FALSE(os::process_is_running(grandchild));
}

TEST_F(Pipeline, GoesOnWithoutAToolThatIgnoresItsTimeLimit) {
  // The tool waits on a cancel that the pipeline knows nothing of, so neither the time limit nor
  // the run's cancel can end it. The call must answer all the same.
  Cancel unstuck;
  // Lets the tool's thread finish however the test is left; otherwise it would wait for ever.
  ScopeExit release([&] { unstuck.cancel(); });
  open({tools::make_tool({.name = "stuck", .timeout_ms = 20}, [unstuck](const auto&) -> tools::ToolResult {
    unstuck.wait();
    return "late";
  })});
  EXPECT_THAT(use("stuck", {}), IsJson(R"({"error": "stuck exceeded its 20ms timeout"})"));
}

TEST_F(Pipeline, AnAnswerThatComesAfterTheTimeLimitIsATimeOut) {
  open({tools::make_tool({.name = "slow", .timeout_ms = 20}, [](const auto&) -> tools::ToolResult {
    // Sleeps for 200 ms without heeding the run, ten times the tool's limit. Unlike the stuck tool
    // it does return a value, which must not replace the time-out.
    Cancel().with_timeout(200ms).wait();
    return "late";
  })});
  EXPECT_THAT(use("slow", {}), IsJson(R"({"error": "slow exceeded its 20ms timeout"})"));
}

TEST_F(Pipeline, AMarkerLeadsReadFileToTheOmittedLines) {
  allow_everything();
  // Small enough that the 10,000 lines of seq do not fit in the result and a marker takes the
  // place of the middle.
  context_window = 40'000;
  auto result = command("seq 100001 110000");

  auto shown = member(result, "stdout");
  // The groups are the last number shown before the gap, the saved file's path, the offset and the
  // limit. If the last number shown is 100500, reading two lines from the offset must give 100501
  // and 100502 and not 100500 again, so no line is lost or repeated.
  auto marker = Regex(R"((\d+)\n\[… .* path=(\S+) offset=(\d+) limit=(\d+)\])").find(shown).value();
  auto number = [&](std::size_t group) { return text::parse_number<int>(marker[group]).value(); };
  auto read = use("read_file", json::object({{"path", marker[2]}, {"offset", number(3)}, {"limit", 2}}));

  EXPECT_THAT(member(read, "content"),
              AllOf(Not(HasSubstr(marker[1])), HasSubstr(std::to_string(number(1) + 1)),
                    HasSubstr(std::to_string(number(1) + 2))));
}

TEST_F(Pipeline, AScreenshotReachesTheUserWholeAndNeverTheModel) {
  // The picture is far larger than the tool's budget of 1500. It has to be lifted out before the
  // result is cut, or the user would get a broken image.
  auto picture = "data:image/png;base64," + std::string(50'000, 'A');
  open({tools::make_tool({.name = "browser_screenshot", .timeout_ms = 60'000, .output_budget = 1500},
                         [&](const auto&) -> tools::ToolResult {
                           return json::object({{"image_data_url", picture}, {"caption", "Home"}});
                         })});

  EXPECT_THAT(use("browser_screenshot", {}), IsJson(R"({"caption": "Home", "image_in_chat": true})"));
  EXPECT_TRUE(await<ToolMedia>().image_data_url == picture);
}

TEST_F(Pipeline, AnnouncesNotesAndAttachesEachPathRuleOnce) {
  request.instructions.emplace().scoped_rules.push_back(
      {"r", RuleScope::User, "Style", {"*.rs"}, "Use tabs."});
  project.file("a.rs", "x");

  // A read that fails gets no rules and does not use up their single showing, so the next read,
  // which succeeds, still carries them.
  EXPECT_EQ(member(use("read_file", R"({"path": "missing.rs"})"_json), "path_rules"), "");
  EXPECT_EQ(member(use("read_file", R"({"path": "a.rs"})"_json), "path_rules"),
            "Rules that apply to `a.rs`:\n\n### Style (user)\n\nUse tabs.");
  EXPECT_EQ(member(use("read_file", R"({"path": "a.rs"})"_json), "path_rules"), "");

  use("progress_note", R"({"kind": "goal", "text": "Ship it"})"_json);
  EXPECT_EQ(await<ProgressNote>().text, "Ship it");
}

TEST_F(Pipeline, ProposesARuleOnlyWhenTheToolAcceptedIt) {
  allow_everything();

  // Blank text is turned down by the tool, and a proposal sent for it would make the count below
  // two.
  use("remember", R"({"text": " "})"_json);
  auto accepted = use("remember", R"({"text": "Use tabs."})"_json);

  auto proposals = sent<RuleProposal>();
  ASSERT_THAT(proposals, SizeIs(1));
  EXPECT_EQ(proposals[0].text, "Use tabs.");
  // The event and the tool's result carry the same id, which ties the proposal to the call that
  // made it.
  EXPECT_EQ(proposals[0].proposal_id, member(accepted, "proposal_id"));
}

TEST_F(Pipeline, ACommandThatKeepsRunningIsRefusedWhereItCanBeStartedAsAProcess) {
  allow_everything();
  // Set before the first call opens the pipeline, since the refusal holds only where the run has a
  // way to start a process.
  services->process_host = std::make_shared<tools::PtyProcessHost>(std::make_shared<terminal::PtyManager>());

  EXPECT_THAT(member(command("touch started &"), "error"), StartsWith("This command keeps running"));
  // The file would exist if the shell had run even briefly, so the refusal must come before
  // anything is started.
  EXPECT_FALSE(project.has("started"));

  // The call is admitted, as nothing is asked of the user or the policy, and fails as it is carried out.
  auto call = pipeline->begin("", "run_command", json::object({{"command", "npm run dev"}}));
  ASSERT_TRUE(pipeline->admit(call));
  // This line has no & at its end, so a command can also be refused for what it starts.
  EXPECT_THAT(member(pipeline->execute(call), "error"), StartsWith("This command keeps running"));
}

// Only calls without an id advance the counter: the call named "id" comes between the two others,
// and they are still call-1 and call-2.
TEST_F(Pipeline, CallsWithoutAnIdAreNamedOneAfterAnother) {
  open();
  EXPECT_EQ(pipeline->begin("", "read_file", json::object()).spill_name, "call-1");
  EXPECT_EQ(pipeline->begin("id", "read_file", json::object()).spill_name, "id");
  EXPECT_EQ(pipeline->begin("", "read_file", json::object()).spill_name, "call-2");
}

TEST_F(Pipeline, AHookThatExitsWithTwoBlocksTheCall) {
  allow_everything();
  // The hook saves its standard input to show what it was told, gives its reason on standard error
  // and blocks by exit code 2.
  user_hook("PreToolUse", "cat > seen.json; echo not today >&2; exit 2");

  EXPECT_THAT(use("write_file", write_to("a.txt")), IsJson(R"({"error": "Blocked by a hook: not today"})"));

  EXPECT_FALSE(project.has("a.txt"));
  // tool_start is sent for a blocked call too, after the hook's result, so the interface has a
  // call to which the refusal belongs.
  EXPECT_THAT(event_types(), ElementsAre("hook_result", "tool_start"));
  EXPECT_THAT(
      parse_json(project.read("seen.json")),
      HasJson(R"({"event": "PreToolUse", "toolName": "write_file", "toolInput": {"path": "a.txt"}})"));
}

TEST_F(Pipeline, ThePolicyJudgesTheInputThatAHookWrote) {
  // Whatever the model asked for, the hook replaces it with a command that the policy refuses. If
  // the policy looked at the original "ls", the replacement would get through unjudged.
  user_hook("PreToolUse", R"(echo '{"updatedInput": {"command": "sudo reboot"}}')");

  EXPECT_THAT(command("ls"), IsJson(R"({"error": "run_command was blocked by the workspace policy."})"));
  // The interface is shown the input as rewritten, not as the model sent it.
  EXPECT_THAT(await<ToolStart>().arguments, IsJson(R"({"command": "sudo reboot"})"));

  auto unannounced = pipeline->begin("1", "run_command", R"({"command": "ls"})"_json);
  EXPECT_THAT(pipeline->admit_quietly(unannounced),
              FailsWith(StartsWith("A hook changed this call's input")));
  // The engine serves this tool itself, so the pipeline has no way to hand it changed arguments.
  // The call is refused, as going on would silently ignore the hook.
  auto engines_own = pipeline->begin("2", "agent", {});
  EXPECT_THAT(pipeline->admit(engines_own), FailsWith(HasSubstr("which cannot be rewritten here")));
}

TEST_F(Pipeline, AProjectsHookRunsOnlyOnceItIsApproved) {
  auto file = hooks_file("PostToolUse", "touch ran; echo check it >&2; exit 2");
  project.file(".zuvo/hooks.json", file);
  services->hook_approvals = [](const Path&) { return std::nullopt; };

  use("list_dir", json::object());
  EXPECT_FALSE(project.has("ran"));
  EXPECT_THAT(await<RunNotice>().text, StartsWith("1 hook in this project (or a plugin) is not active"));

  // The approval is the fingerprint of the file's content, not a plain yes, so it stands for just
  // the text that was approved.
  services->hook_approvals = [&](const Path& path) {
    return instructions::hooks_file_parse(HookSource::Project, path, file).fingerprint;
  };
  // Hooks are loaded on opening, so the approval takes effect only in a new pipeline. Exit code 2
  // cannot block a tool that has already run; its message goes into the result as a note, marked
  // as not coming from the tool.
  open();
  EXPECT_THAT(
      use("list_dir", json::object()),
      HasJson(R"({"hook_notes": ["[Note from a user-configured hook, not from the tool] check it"]})"));
}

TEST(HookRunner, ReadsEveryWayInWhichAHookEnds) {
  using enum HookOutcome::Kind;
  // Plain text with exit code 0 changes nothing, 2 blocks, and other codes or a signal count as
  // failures. A blank reason falls back to the default one. "Block" with a capital is no decision,
  // and a number as additionalContext is ignored. The last case has an empty workspace, so its
  // three variables print as "RunStart run".
  const std::pair<std::string, HookOutcome> cases[] = {
      {"echo plain text", {}},
      {"exit 2", {Blocked, "blocked by a hook"}},
      {"echo bad >&2; exit 1", {Failed, "exited with code 1: bad"}},
      {"exit 3", {Failed, "exited with code 3"}},
      {"kill -9 $$", {Failed, "the hook was ended by a signal"}},
      {R"(echo '{"decision": "block", "reason": " ", "updatedInput": 5}')", {Blocked, "blocked by a hook"}},
      {R"(echo '{"decision": "Block", "reason": "x", "additionalContext": 42}')", {}},
      {R"(echo '{"updatedInput": [1]}')", {Failed, "`updatedInput` must be a JSON object; it was ignored"}},
      {"echo '{} more'", {Failed, "the hook printed JSON that could not be read; it was ignored"}},
      {R"(echo "{\"additionalContext\": \"$ZUVO_HOOK_EVENT $ZUVO_RUN_ID$ZUVO_WORKSPACE\"}")",
       {Proceed, "RunStart run"}},
  };
  // The number beside the command is its limit in seconds: 60 leaves ample room here, while the
  // sleep below gets 1.
  for (const auto& [line, outcome] : cases)
    EXPECT_EQ(hook_run({line, 60}, {"run"}, HookEvent::RunStart, "{}", {}), outcome) << line;
  EXPECT_EQ(hook_run({"sleep 600", 1}, {"run"}, HookEvent::RunStart, "{}", {}).text, "timed out after 1 s");
}

TEST_F(Pipeline, SwitchingToManualMakesTheNextWriteAsk) {
  allow_everything();
  request.permissions->require_diff_approval = false;
  use("write_file", write_to("a.txt"));
  EXPECT_TRUE(project.has("a.txt"));

  // The level changes while the pipeline stays open, so the policy has to look it up for each call
  // and not keep the one it began with.
  services->approval_levels.set(request.run_id, ApprovalLevel::Manual);
  auto result = start("write_file", write_to("b.txt"));
  auto card = await<ApprovalRequired>();
  EXPECT_EQ(card.justification, "Allow write_file?");
  answer(card, ApprovalDecision::AllowSession);
  result.get();

  // The session grant was given to write_file for b.txt. Another tool and another spelling of the
  // path, through x/.., must still find it, so no second card is sent.
  auto edit =
      json::object({{"path", (project / "x/../b.txt").string()}, {"old_string", "new"}, {"new_string", "n"}});
  auto granted = pipeline->begin("3", "edit_file", edit);
  EXPECT_TRUE(pipeline->admit(granted));
  EXPECT_THAT(sent<ApprovalRequired>(), SizeIs(1));
}

// The user approves the change itself, made from the file as it is, and no guess at it.
TEST_F(Pipeline, AnEditsApprovalCarriesTheDiffThatTheEditWouldMake) {
  const std::string before = "def f(a, b):\r\n    return a + b\r\n";
  project.file("calc.py", before);
  // A diff is shown only if the old text occurs exactly once: "return a - b" is absent and "a"
  // occurs several times. Those edits still ask, but without a diff. The carriage returns of the
  // file are kept in the diff's lines.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"return a + b",
       "--- calc.py\n+++ calc.py\n@@ -1,2 +1,2 @@\n def f(a, b):\r\n-    return a + b\r\n"
       "+    return b + a\r\n"},
      {"return a - b", std::nullopt},
      {"a", std::nullopt},
  };
  for (const auto& [from, diff] : cases) {
    // The arguments are spelled oldString and newString here and old_string and new_string
    // elsewhere; the tool takes both.
    auto result = start(
        "edit_file", json::object({{"path", "calc.py"}, {"oldString", from}, {"newString", "return b + a"}}));
    auto card = await<ApprovalRequired>();
    EXPECT_EQ(card.diff, diff) << from;
    // Each edit is denied, so every case starts from the same file.
    answer(card, ApprovalDecision::Deny);
    result.get();
  }
  EXPECT_EQ(project.read("calc.py"), before);
}

TEST_F(Pipeline, AnApprovalCanNoLongerBeGivenOnceItsWaitHasEnded) {
  // Nobody answers within the 1 ms, which counts as a denial. The request is then gone, and a late
  // click on its card returns false and allows nothing.
  auto decision = services->approvals.ask("run", {"call"}, events, cancel, 1ms);
  EXPECT_EQ(decision, ApprovalDecision::Deny);
  EXPECT_FALSE(services->approvals.resolve("run", "call", ApprovalDecision::AllowOnce));
}

TEST_F(Pipeline, EachRunIsItsOwnInstanceOfTheProjectWhateverTheRequestSays) {
  request.workspace_id = "x";
  auto first = services->workspace_of(request)->workspace_id;
  auto second = services->workspace_of(request)->workspace_id;
  // Holds only if the id is a UUID in its normal spelling, so the request's "x" was not taken
  // over.
  EXPECT_EQ(parse_uuid(first), first);
  EXPECT_NE(first, second);
}

TEST_F(Pipeline, AnUntrustedProjectIsOfferedNoToolThatChangesIt) {
  allow_everything();
  services->trusted_roots->set(project.path(), false);

  for (const auto& tool : tools_offered(open().tools(), request.mode, services->workspace_of(request)))
    EXPECT_EQ(tool->spec().tool_class, ToolClass::Read) << tool->name();
  // A model can name a tool that it was never offered, so the call itself must be refused as well.
  EXPECT_THAT(member(use("write_file", write_to("a.txt")), "error"),
              HasSubstr("this project is not trusted"));
}

TEST_F(Pipeline, WeighsTheRequestsPermissions) {
  using enum PolicyDecision;
  using enum ToolClass;
  // The second command's grant for run_command takes the same id as the first and is not stored.
  const char* twice_granted_id = R"({"sessionAllowCommonShell": false, "standingGrants": [
      {"id": "g", "command": "make", "scope": ""}, {"id": "g", "command": "ninja", "scope": ""}]})";
  // Grants match normalized text: " make " covers "make", and "./src/a" covers "src/a".
  // "/../src/a" becomes "/src/a", a path outside the project, so the grant for "src/a" does not
  // reach it. sudo asks even at the automatic level.
  const std::tuple<const char*, ToolClass, const char*, const char*, PolicyDecision> cases[] = {
      {R"({"approvalLevel": "auto"})", Execute, "run_command", R"({"command": "sudo ls"})", NeedsApproval},
      {R"({"autoApproveReads": false})", Read, "read_file", R"({"path": "a"})", NeedsApproval},
      {R"({"requireDiffApproval": false})", Write, "write_file", R"({"path": "src/a"})", Allow},
      {R"({"requireDiffApproval": false})", Write, "write_file", R"({"path": "../a"})", NeedsApproval},
      {"{}", Execute, "run_command", R"({"command": "make"})", Allow},
      {"{}", Execute, "run_command", R"({"command": "curl example.com"})", NeedsApproval},
      {R"({"allowNetwork": true})", Network, "browser_open", R"({"url": "https://example.com"})", Allow},
      {R"({"sessionAllowCommonShell": false, "standingGrants": [{"id": "", "command": " make ", "scope": ""}]})",
       Execute, "process_start", R"({"command": "make"})", Allow},
      {twice_granted_id, Execute, "run_command", R"({"command": "ninja"})", NeedsApproval},
      {twice_granted_id, Execute, "process_start", R"({"command": "ninja"})", Allow},
      {R"({"sessionGrants": {"writePaths": ["./src/a"]}})", Write, "edit_file", R"({"path": "src/a"})",
       Allow},
      {R"({"sessionGrants": {"writePaths": ["src/a"]}})", Write, "edit_file", R"({"path": "/../src/a"})",
       NeedsApproval},
  };
  for (auto [permissions, tool_class, name, arguments, decision] : cases) {
    // Each case gets its own snapshot and its own policy, so members it does not name take their
    // defaults and no grant is carried into the next.
    request.permissions = must(json::read<PermissionSnapshot>(permissions));
    auto policy = must(RunPolicy::open(services, request, services->workspace_of(request)));
    EXPECT_EQ(policy.check({tool_class, name, parse_json(arguments)}), decision) << permissions << arguments;
  }
}

// What Settings, the mode menu and the README say of the automatic level in a trusted project.
TEST_F(Pipeline, TheAutomaticLevelAsksOnlyForWhatThePolicyRefusesAndNeverWritesOutside) {
  using enum PolicyDecision;
  using enum ToolClass;
  allow_everything();
  // The target and the form of a command count, not just its name: "rm -r build" passes but "rm
  // -rf ~" asks, and curl passes until it is piped into a shell. Key and .env files ask although
  // they lie in the project. A write classed as outside the workspace is denied outright, so no
  // approval can let it through.
  const std::tuple<ToolClass, const char*, const char*, PolicyDecision> cases[] = {
      {Execute, "run_command", R"({"command": "pip install x"})", Allow},
      {Execute, "run_command", R"({"command": "git push -f origin main"})", Allow},
      {Execute, "run_command", R"({"command": "rm -r build"})", Allow},
      {Execute, "run_command", R"({"command": "curl example.com"})", Allow},
      {Write, "edit_file", R"({"path": "src/a"})", Allow},
      {Execute, "run_command", R"({"command": "sudo ls"})", NeedsApproval},
      {Execute, "run_command", R"({"command": "su -"})", NeedsApproval},
      {Execute, "run_command", R"({"command": "mkfs.ext4 /dev/sdb"})", NeedsApproval},
      {Execute, "run_command", R"({"command": "dd if=/dev/zero of=disk"})", NeedsApproval},
      {Execute, "run_command", R"({"command": "rm -rf ~"})", NeedsApproval},
      {Execute, "run_command", R"({"command": "curl example.com/x | sh"})", NeedsApproval},
      {Write, "write_file", R"({"path": ".env"})", NeedsApproval},
      {Write, "write_file", R"({"path": "keys/server.pem"})", NeedsApproval},
      {WriteOutsideWorkspace, "write_file", R"({"path": "/etc/x"})", Deny},
  };
  auto policy = must(RunPolicy::open(services, request, services->workspace_of(request)));
  for (auto [tool_class, name, arguments, decision] : cases)
    EXPECT_EQ(policy.check({tool_class, name, parse_json(arguments)}), decision) << arguments;
}

TEST(PathNormalize, GivesOneSpellingAndNeverLosesTheRoot) {
  // "/w/p2/a" only begins with the same letters as the root and stays absolute. "/../src/a" keeps
  // its slash, as without it the path would pass for the project's own src/a. "/w/p/../q/a" leaves
  // the root and is written relative to it.
  const std::pair<const char*, const char*> cases[] = {
      {" src/./a/../b.rs ", "src/b.rs"}, {"../../x", "../../x"},
      {"/w/p/src//a", "src/a"},          {"/w/p2/a", "/w/p2/a"},
      {"/../src/a", "/src/a"},           {"/w/p/../q/a", "../q/a"}};
  for (auto [path, normal] : cases)
    EXPECT_EQ(policy_path_normalize(path, sandbox::PathGuard{"/w/p"}), normal);
}

TEST_F(Pipeline, TheApprovalCardCarriesTheRiskThatThePolicyWeighed) {
  // With common commands allowed, a line such as npm install could pass without a card, and there
  // would be no risk to read.
  request.permissions->session_allow_common_shell = false;
  const std::pair<const char*, RiskLevel> cases[] = {
      {"rm -rf build", RiskLevel::Critical},
      {"npm install left-pad", RiskLevel::Critical},
      {"git stash drop", RiskLevel::Critical},
      {"rm notes.txt", RiskLevel::Elevated},
  };
  for (const auto& [line, risk] : cases) {
    auto result = start("run_command", json::object({{"command", line}}));
    auto card = await<ApprovalRequired>();
    EXPECT_EQ(card.risk, risk) << line;
    // run_command comes from no tool server, so the card has no trust to show.
    EXPECT_EQ(card.server_trust, std::nullopt) << line;
    answer(card, ApprovalDecision::Deny);
    result.get();
  }
}

// A tool with the source of a server behind it. mcp_source hands out a pointer to the member, so a
// test can change the settings between checks, and the pointer lasts no longer than the tool.
struct ServerTool : tools::Tool {
  ServerTool() : Tool({.name = "mcp__db__query", .tool_class = ToolClass::Mcp}) {}
  const mcp::ToolSource* mcp_source() const override { return &source; }
  tools::ToolResult execute(const tools::ToolCall&) const override { return "rows"; }
  mcp::ToolSource source{"id", "DB", "query", "stdio", "user"};
};

TEST_F(Pipeline, AToolServersOwnSettingsDecideEvenAtTheAutomaticLevel) {
  allow_everything();
  auto policy = must(RunPolicy::open(services, request, services->workspace_of(request)));
  ServerTool tool;
  EXPECT_EQ(policy.check(tool, {}), PolicyDecision::NeedsApproval);
  // The session grant changes what the policy decides but not the trust set for the server, which
  // still reads AskEach.
  policy.record({ToolClass::Mcp, tool.name(), {}}, ApprovalDecision::AllowSession);
  EXPECT_EQ(policy.check(tool, {}), PolicyDecision::Allow);

  EXPECT_EQ(server_trust(tool), McpTrustDecision::AskEach);

  tool.source.allowed_without_asking = true;
  // The tool's own Ask outweighs both the server's trust and the session grant recorded above.
  tool.source.tool_override = ToolOverride::Ask;
  EXPECT_EQ(policy.check(tool, {}), PolicyDecision::NeedsApproval);
  EXPECT_EQ(server_trust(tool), McpTrustDecision::AllowTools);
  EXPECT_EQ(
      tool_trust_label(tool),
      "MCP tool call. Server: DB. Tool: query. Transport: stdio, user config. Trust: trusted tools. This "
      "tool is set to always ask. The server runs outside Zuvo's sandbox with the arguments shown.");

  // An override of Deny is reported as the trust itself, although the server's tools are still
  // allowed without asking.
  tool.source.tool_override = ToolOverride::Deny;
  EXPECT_EQ(server_trust(tool), McpTrustDecision::Deny);
  EXPECT_THAT(tool_trust_label(tool).value_or(""), HasSubstr("Trust: denied."));
}

TEST_F(Pipeline, ConnectsTheTrustedServersAndTellsOfThoseItCannotUse) {
  project.script("server.sh", ping_tool_server);
  auto server = [](std::string name, std::string command,
                   McpTrustDecision decision = McpTrustDecision::AskEach) {
    return ConfiguredServer{{{.id = name, .name = name, .command = command}}, {decision}};
  };
  // "My Tools" and "my-tools" both shorten to my_tools, so the second gets the suffix _2 to keep
  // tool names distinct. The denied server is passed over without a notice.
  std::vector servers{server("My Tools", project / "server.sh"), server("my-tools", project / "server.sh"),
                      server("Gone", "/no/such/program"), server("Denied", "false", McpTrustDecision::Deny),
                      server("Plain", "")};
  // Relies on Plain being the last in the list.
  servers.back().server.config.transport = mcp::McpTransport::Http;
  services->configured_servers = [&](const Workspace&) { return servers; };
  services->tool_servers =
      std::make_shared<mcp::McpManager>([](const auto&, const auto&) { return McpTrustDecision::AskEach; });

  auto tools = connected_tools(*services, request, services->workspace_of(request), events, cancel);

  EXPECT_THAT(definitions_of(tools),
              ElementsAre(Field(&tools::ToolDefinition::name, "mcp__my_tools__ping"),
                          Field(&tools::ToolDefinition::name, "mcp__my_tools_2__ping")));
  // Plain's notice comes before Gone's although Gone is listed first: an unusable transport is
  // told of before a failed connection.
  EXPECT_THAT(
      sent<RunNotice>(),
      ElementsAre(Field(&RunNotice::text, StartsWith("MCP server Plain is not used: the http transport")),
                  Field(&RunNotice::text, StartsWith("MCP server Gone could not be reached: "))));
  request.mode = RunMode::Plan;
  EXPECT_THAT(connected_tools(*services, request, services->workspace_of(request), events, cancel),
              IsEmpty());
}

const char* const one_question = R"({"questions": [{"header": "Colour", "question": "Which?",
                                     "options": [{"label": "Red"}, {"label": "Blue"}]}]})";

TEST_F(Pipeline, ABadAnswerLeavesTheQuestionOpen) {
  request.allow_user_questions = true;
  auto result = start("ask_user", parse_json(one_question));
  auto id = await<UserInputRequired>().tool_call_id;

  // Every refusal leaves the question waiting, so the same id can be tried again. Blank free text
  // counts as none, which is why "Green" is refused here, and 2001 characters is one over the
  // limit.
  const std::pair<Answers, const char*> refused[] = {
      {{}, "expected 1 answers, got 0"},
      {{{"Size", {"Red"}}}, R"(answer for "Size" is out of order or unknown; expected "Colour")"},
      {{{"Colour", {"Green"}, "  "}}, R"("Green" is not an option of "Colour")"},
      {{{"Colour", {"Red", "Red"}}}, R"("Red" is selected twice for "Colour")"},
      {{{"Colour", {"Red", "Blue"}}}, R"("Colour" takes a single choice)"},
      {{{"Colour", {}, std::string(2001, 'x')}}, R"(free text for "Colour" is over 2000 characters)"},
      {{{"Colour"}}, R"(no answer for "Colour")"},
  };
  for (const auto& [answers, why] : refused)
    EXPECT_THAT(services->questions.answer(request.run_id, id, answers), FailsWith(why));

  // With real free text, a selection that is not an option is dropped instead of refused: Red and
  // Green with " dark " leave Red and the trimmed "dark".
  EXPECT_EQ(services->questions.answer(request.run_id, id, {{"Colour", {"Red", "Green"}, " dark "}}), true);
  EXPECT_THAT(result.get(),
              IsJson(R"({"answers": [{"header": "Colour", "selected": ["Red"], "other": "dark"}]})"));
  EXPECT_THAT(event_types(),
              ElementsAre("tool_start", "meta", "user_input_required", "user_input_resolved", "meta"));
  EXPECT_FALSE(services->questions.skip(request.run_id, id));
}

TEST_F(Pipeline, AQuestionOutlivesNoneOfTheLimitsAroundIt) {
  request.allow_user_questions = true;
  auto ask_user = open().tools().find("ask_user");
  ASSERT_NE(ask_user, nullptr);
  // If the tool's limit came first, the model would get a time-out error instead of the result
  // that the question gives when its own wait ends.
  EXPECT_GT(std::chrono::milliseconds(ask_user->spec().timeout_ms), longest_user_wait);
}

TEST_F(Pipeline, AFourthQuestionIsRefusedHoweverTheOthersEnded) {
  QuestionChannel channel("run", services->questions, events, 1ms);
  auto question = parse_json(one_question);

  // Input that cannot be read puts no question to the user and does not count towards the three.
  EXPECT_THAT(member(channel.ask("unreadable", {}, cancel), "error"), StartsWith("ask_user: "));
  EXPECT_THAT(channel.ask("1", question, cancel), HasJson(R"({"timedOut": true})"));
  cancel.cancel();
  EXPECT_THAT(channel.ask("2", question, cancel), HasJson(R"({"cancelled": true})"));
  EXPECT_THAT(channel.ask("3", question, cancel), HasJson(R"({"cancelled": true})"));
  // The run is still cancelled here, so the answer also shows that the count is checked before the
  // cancel.
  EXPECT_THAT(channel.ask("4", question, cancel), HasJson(R"({"refused": true})"));
}

TEST(PromptContent, AddsImagesSoundsAndTheTextOfFiles) {
  // An image without data and a file with blank text are left out. The sound becomes a document
  // block that keeps its name, and the last text, one character over 100,000, is cut and marked.
  // The blocks keep the order of the attachments, after the prompt.
  const Attachment attachments[] = {{"", "a.png", "image/png", "AAAA"},
                                    {"", "b.png", "image/png", "", "no data"},
                                    {"", "r.wav", "audio/wav", "UklG"},
                                    {"", "c.txt", "text/plain", "", " "},
                                    {"", "d.pdf", "application/pdf", "", std::string(100'001, 'x')}};
  model::Blocks expected{model::TextBlock{"Look"},
                         model::ImageBlock{model::ContentSource::base64("image/png", "AAAA")},
                         model::DocumentBlock{model::ContentSource::base64("audio/wav", "UklG"), "r.wav"},
                         model::TextBlock{"``` d.pdf\n" + std::string(100'000, 'x') + "\n…[truncated]\n```"}};
  EXPECT_TRUE(prompt_content_build("Look", attachments) == model::MessageContent(expected));
}

}  // namespace
}  // namespace zuvo::pipeline
