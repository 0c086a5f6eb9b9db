/*
 * Tests the tool bridge through real HTTP requests to its URL, and the flattening of a
 * conversation into one prompt. A test first arranges the request, trust, hooks and services, and
 * then calls open(), which builds the run from them. Calls that block on the user are sent from a
 * second thread, while the test awaits an event to know how far they have come before it cancels,
 * answers or drops the bridge.
 */
#include "agent/engines/bridge/outside_engine_fixture.h"
#include "agent/engines/bridge/prompts.h"
#include "agent/engines/bridge/tool_bridge.h"
#include "agent/pipeline/hooks/hook_set.h"
#include "agent/tools/commands/long_running.h"
#include "agent/tools/processes/process_host.h"
#include "base/text.h"
#include "support/scoped_env.h"

namespace zuvo::bridge {
namespace {

using namespace ::testing;
using pipeline::ApprovalDecision;
using testing::HasJson;
using testing::IsJson;
using testing::must;

class ToolBridgeTest : public pipeline::RunTest {
 protected:
  // Hooks, tools and policy are all built here, so a hook file or a change of run mode has to be
  // in place before this call.
  void open() {
    auto workspace = services->workspace_of(request);
    runs::RunContext run{request, workspace, events, cancel,
                         pipeline::hooks_load_for_run(*services, request.run_id, workspace, events, cancel)};
    bridge =
        must(ToolBridge::start(services, run, pipeline::run_tools_build(*services, request, run.workspace),
                               must(pipeline::RunPolicy::open(services, request, run.workspace))));
  }

  // Unwraps the response with must, so tests that expect no answer use HttpClient directly.
  json::Value rpc(const std::string& message) const {
    auto response = must(post(bridge->url(), message));
    return testing::parse_json(body_of(response));
  }

  // The arguments go in as raw JSON and the name unescaped, so both must already be valid there.
  // The id of 1 belongs to the message and is not the tool call's id.
  static std::string call_message(std::string_view name, std::string_view arguments) {
    return fmt::format(R"({{"id": 1, "method": "tools/call", "params": {{"name": "{}", "arguments": {}}}}})",
                       name, arguments);
  }

  // Does not look at isError, so a refusal's text comes back like any other. Use error_of where
  // the result has to be an error.
  std::string call(std::string_view name, std::string_view arguments) const {
    auto reply = rpc(call_message(name, arguments));
    return json::View(reply)["result"]["content"][0]["text"].text_or();
  }

  // The text of a tool result that is an error.
  static std::string error_of(json::View reply) {
    EXPECT_EQ(reply["result"]["isError"].boolean(), true) << json::write(reply.copy());
    return reply["result"]["content"][0]["text"].text_or();
  }

  static std::string write_message(std::string_view path) {
    return call_message("write_file", fmt::format(R"({{"path": "{}", "content": "new"}})", path));
  }

  // A write may wait for approval, and on the test's own thread that would leave nobody to act on
  // it. The path is captured as a view and must outlive the future, which holds for the literals
  // passed here.
  std::future<json::Value> start_write(std::string_view path) const {
    return std::async(std::launch::async, [this, path] { return rpc(write_message(path)); });
  }

  // One of the user's own, which needs no approval.
  void user_hook(std::string_view event, std::string_view line) {
    auto group = json::object({{"hooks", json::array({json::object({{"command", line}})})}});
    home.file(".zuvo/hooks.json",
              json::write(json::object({{"hooks", json::object({{event, json::array({group})}})}})));
    services->hook_approvals = [](const Path&) { return std::nullopt; };
  }

  testing::TempHome home;
  std::unique_ptr<ToolBridge> bridge;
};

TEST_F(ToolBridgeTest, AnswersOnlyWellFormedRequestsAtItsSecretPath) {
  open();
  struct Case {
    std::string method, suffix, body;
    int status;
  };
  // A suffix of "0" or "/" changes the path and gives 404, while a query string does not. A
  // notification has no id and so gets 202 without a reply. The last body is 8,388,609 spaces, one
  // byte over 8 MiB.
  for (const auto& [method, suffix, body, status] : std::vector<Case>{
           {"POST", "0", "{}", 404},
           {"POST", "/", "{}", 404},
           {"GET", "", "", 405},
           {"POST", "", "{", 400},
           {"POST", "?x=1", R"({"method": "notifications/initialized"})", 202},
           {"POST", "", R"([{"id": 1, "method": "tools/list"}])", 202},
           {"POST", "", std::string((8 << 20) + 1, ' '), 413},
       })
    EXPECT_EQ(must(net::HttpClient().send({method, bridge->url() + suffix, {}, body}, {})).status(), status);

  // A null id still gets an answer, and the protocol version is echoed back. The next check shows
  // that a text id returns unchanged, with JSON-RPC's code for an unknown method.
  EXPECT_THAT(rpc(R"({"id": null, "method": "initialize", "params": {"protocolVersion": "x"}})"),
              HasJson(R"({"id": null, "result": {"protocolVersion": "x", "serverInfo": {"name": "zuvo"}}})"));
  EXPECT_THAT(
      rpc(R"({"id": "a", "method": "ping"})"),
      IsJson(
          R"({"jsonrpc": "2.0", "id": "a", "error": {"code": -32601, "message": "unknown method ping"}})"));
}

TEST_F(ToolBridgeTest, APlanRunCannotCallWhatItIsNotOffered) {
  request.mode = protocol::RunMode::Plan;
  // With approvals out of the way, the refusals below can come just from the plan mode.
  allow_everything();
  open();
  EXPECT_THAT(json::write(rpc(R"({"id": 1, "method": "tools/list"})")),
              AllOf(HasSubstr(R"("name":"read_file")"), HasSubstr("inputSchema"),
                    Not(HasSubstr(R"("name":"run_command")"))));
  EXPECT_EQ(call("write_file", R"({"path": "a", "content": "x"})"), "unknown tool write_file");
  EXPECT_EQ(call("run_command", R"({"command": "touch a"})"), "unknown tool run_command");
  EXPECT_THAT(project.files(), IsEmpty());
  // An unknown tool is turned away before it counts as a call, so the run shows no events.
  EXPECT_THAT(event_types(), IsEmpty());
}

TEST_F(ToolBridgeTest, AnUntrustedProjectRefusesWhatItDoesNotOfferAsAnyBlockedCall) {
  services->trusted_roots->set(project.path(), false);
  // With a host present, the absence of process_list from the list cannot be put down to a missing
  // one.
  services->process_host = std::make_shared<tools::PtyProcessHost>(std::make_shared<terminal::PtyManager>());
  open();
  EXPECT_THAT(json::write(rpc(R"({"id": 1, "method": "tools/list"})")),
              AllOf(HasSubstr(R"("name":"read_file")"), Not(HasSubstr(R"("name":"write_file")")),
                    Not(HasSubstr(R"("name":"process_list")"))));
  // Both tools get the arguments of a write. That they fit just one of them does not matter, as
  // the block comes before they are looked at.
  for (std::string name : {"write_file", "process_list"}) {
    EXPECT_EQ(error_of(rpc(call_message(name, R"({"path": "a", "content": "x"})"))),
              name +
                  " was blocked: this project is not trusted, so Zuvo can only read it. Trust the project in "
                  "the app to allow writes and commands.");
  }
  // Unlike the unknown tools of a plan run, blocked calls do appear in the run, as a start and an
  // end for each of the two.
  EXPECT_THAT(event_types(), ElementsAre("tool_start", "tool_end", "tool_start", "tool_end"));
  EXPECT_THAT(project.files(), IsEmpty());
  EXPECT_EQ(error_of(rpc(call_message("bogus", "{}"))), "unknown tool bogus");
}

TEST_F(ToolBridgeTest, ACommandThatWouldKeepRunningIsRefusedInPlainWordsAndNoHookHearsOfIt) {
  allow_everything();
  services->process_host = std::make_shared<tools::PtyProcessHost>(std::make_shared<terminal::PtyManager>());
  user_hook("PostToolUse", "touch heard");
  open();
  EXPECT_EQ(error_of(rpc(call_message("run_command", R"({"command": "touch started &"})"))),
            tools::keeps_running_refusal);
  EXPECT_THAT(event_types(), ElementsAre("tool_start", "tool_end"));
  // Stands for two things at once: neither the command's `started` nor the hook's `heard` was
  // created.
  EXPECT_THAT(project.files(), IsEmpty());
}

TEST_F(ToolBridgeTest, AHookThatBlocksIsShownWithTheCallAsTheEngineSentIt) {
  // Exit code 2 blocks the call, and what the hook wrote to stderr becomes the reason.
  user_hook("PreToolUse", "echo not today >&2; exit 2");
  open();
  // The tool use id is a number here, not a text, so it is not taken over. The same message is
  // sent twice to show that the bridge then makes up a new 36-character id per call.
  auto numbered = R"({"id": 1, "method": "tools/call", "params": {"name": "write_file",
                      "arguments": {"path": "a"}, "_meta": {"claudecode/toolUseId": 5}}})";
  EXPECT_EQ(error_of(rpc(numbered)), "Blocked by a hook: not today");
  EXPECT_EQ(error_of(rpc(numbered)), "Blocked by a hook: not today");
  EXPECT_THAT(event_types(),
              ElementsAre("hook_result", "tool_start", "tool_end", "hook_result", "tool_start", "tool_end"));
  auto starts = sent<protocol::ToolStart>();
  EXPECT_THAT(starts[0].arguments, IsJson(R"({"path": "a"})"));
  EXPECT_THAT(starts[0].tool_call_id, SizeIs(36));
  EXPECT_NE(starts[0].tool_call_id, starts[1].tool_call_id);
}

TEST_F(ToolBridgeTest, WhileAWriteAwaitsApprovalReadsGoOnAndOtherWritesWait) {
  project.file("old.txt", "old text");
  open();
  auto first = start_write("a.txt");
  // Makes sure that a.txt is the write holding the turn before b.txt is sent. Without it the two
  // could arrive in either order.
  await<protocol::ApprovalRequired>();
  auto second = start_write("b.txt");
  EXPECT_THAT(call("read_file", R"({"path": "old.txt"})"), HasSubstr("old text"));

  cancel.cancel();
  // The second write never had its turn and gets a protocol error. The first had become a call, so
  // it ends as a tool result that reports a declined approval.
  EXPECT_THAT(second.get(), HasJson(R"({"error": {"code": -32001, "message": "the run was cancelled"}})"));
  EXPECT_THAT(first.get(), HasJson(R"({"result": {"isError": true,
      "content": [{"type": "text", "text": "Permission denied: you declined this call."}]}})"));
  // The start and the first end belong to the read. The waiting write shows approval_required and,
  // after the cancel, the last end, while the second write leaves no event.
  EXPECT_THAT(event_types(), ElementsAre("approval_required", "tool_start", "tool_end", "tool_end"));
  EXPECT_THAT(project.files(), ElementsAre("old.txt"));
}

TEST_F(ToolBridgeTest, ACallThatTheEngineGaveUpOnCannotBeApprovedLater) {
  open();
  Cancel gives_up;
  auto sending = std::async(std::launch::async, [&] {
    return net::HttpClient().send({"POST", bridge->url(), {}, write_message("a.txt")}, gives_up);
  });
  auto card = await<protocol::ApprovalRequired>();
  gives_up.cancel();
  // The end of the call shows that the bridge has noticed the closed connection. Resolving earlier
  // could still find the approval open.
  await<protocol::ToolEnd>();
  EXPECT_FALSE(services->approvals.resolve(request.run_id, card.tool_call_id, ApprovalDecision::AllowOnce));
}

TEST_F(ToolBridgeTest, ACallUnderWayWhenTheBridgeIsDroppedGetsNoAnswer) {
  open();
  // The timeout bounds the wait, so a bridge that failed to let go of the call could not hang the
  // test.
  auto sending = std::async(std::launch::async, [&] {
    return net::HttpClient().send({"POST", bridge->url(), {}, write_message("a.txt")},
                                  Cancel().with_timeout(60s));
  });
  await<protocol::ApprovalRequired>();
  bridge.reset();
  EXPECT_FALSE(sending.get());
  EXPECT_THAT(project.files(), IsEmpty());
}

TEST_F(ToolBridgeTest, SavesTheLongOutputOfACallWithoutAnIdUnderTheRunsOwnNumbering) {
  allow_everything();
  open();
  // `seq 1 80000` prints 468,894 bytes. The meta text is pasted straight after the arguments,
  // which is why the one given below begins with a comma.
  auto long_output = [&](std::string_view meta) {
    rpc(fmt::format(R"({{"id": 1, "method": "tools/call", "params": {{"name": "run_command",
                       "arguments": {{"command": "seq 1 80000"}}{}}}}})",
                    meta));
  };
  long_output("");
  long_output("");
  long_output(R"(, "_meta": {"claudecode/toolUseId": "../../toolu 1"})");
  std::set<std::string> stems;
  for (const auto& file : data.files()) {
    auto name = Path(file).filename().string();
    // Cut at the first dot, so that several files saved for one call count once.
    stems.insert(name.substr(0, name.find('.')));
  }
  // Calls without an id are numbered in turn. In the given id, the six characters of "../../" and
  // the space each become an underscore, so the name cannot lead out of the folder.
  EXPECT_THAT(stems, ElementsAre("______toolu_1", "call-1", "call-2"));
}

TEST_F(ToolBridgeTest, PutsQuestionsToTheUser) {
  request.allow_user_questions = true;
  open();
  auto asking = std::async(std::launch::async, [&] {
    return call(
        "ask_user",
        R"({"questions": [{"header": "H", "question": "Q?", "options": [{"label": "A"}, {"label": "B"}]}]})");
  });
  // The question is known by the id of its tool call, which the event supplies. Awaiting it also
  // ensures that the question is open before it is skipped.
  services->questions.skip(request.run_id, await<protocol::UserInputRequired>().tool_call_id);
  EXPECT_THAT(asking.get(), HasSubstr(R"("skipped":true)"));
  EXPECT_THAT(event_types(), ElementsAre("tool_start", "meta", "user_input_required", "user_input_resolved",
                                         "meta", "tool_end"));
}

TEST_F(ToolBridgeTest, AQuestionIsWithdrawnAsSoonAsTheEngineNoLongerWaitsForIt) {
  request.allow_user_questions = true;
  open();
  // Takes its own copy of the cancel, and the test relies on copies sharing their state:
  // cancelling the original below ends the request on the other thread.
  auto ask = [&](const Cancel& gives_up) {
    auto message = call_message(
        "ask_user",
        R"({"questions": [{"header": "H", "question": "Q?", "options": [{"label": "A"}, {"label": "B"}]}]})");
    return std::async(std::launch::async, [this, message, gives_up] {
      return net::HttpClient().send({"POST", bridge->url(), {}, message}, gives_up);
    });
  };
  auto withdrawn = [&](const std::string& id) {
    EXPECT_FALSE(services->questions.is_open(request.run_id, id));
    EXPECT_EQ(sent<protocol::UserInputResolved>().back().status, protocol::AskUserStatus::Cancelled);
  };

  Cancel gives_up;
  auto closed = ask(gives_up);
  auto first = await<protocol::UserInputRequired>().tool_call_id;
  gives_up.cancel();
  // The client's side closes at once, but the bridge learns of it later. The end event marks the
  // point from which the question must be gone.
  await<protocol::ToolEnd>();
  withdrawn(first);

  auto dropped = ask(Cancel().with_timeout(60s));
  auto second = await<protocol::UserInputRequired>().tool_call_id;
  bridge.reset();
  // No event is awaited this time, as the failed send already shows that the bridge has let go.
  EXPECT_FALSE(dropped.get());
  withdrawn(second);
}

TEST(FlattenedConversation, KeepsTheNewestTurnsThatFitAndTheTextOfDocuments) {
  // Covers the kinds of attachment in one go. The image and the blank document leave no trace,
  // even though the image has a text. A sound without a text becomes a notice, and one with a text
  // is quoted like a document.
  protocol::RunRequest request{.prompt = "Now this.",
                               .attachments = {{"1", "a.png", "image/png", "AA==", "never"},
                                               {"2", "blank.txt", "text/plain", "", " "},
                                               {"3", "b.txt", "text/plain", "", "content"},
                                               {"4", "r.wav", "audio/wav", "UklG"},
                                               {"5", "said.wav", "audio/wav", "UklG", "what was said"}}};
  EXPECT_EQ(flatten_conversation_prompt(request),
            "Now this.\n\n``` b.txt\ncontent\n```\n\n[The attachment r.wav is a sound, which cannot be "
            "passed to you here.]\n\n``` said.wav\nwhat was said\n```");

  request.attachments.clear();
  // The turn with the role "system" is expected under the label "User".
  request.history = {{"system", "one"}, {"assistant", "two"}};
  EXPECT_EQ(flatten_conversation_prompt(request),
            "Earlier in this conversation:\n\nUser: one\n\nAssistant: two\n\n---\n\nNew message from the "
            "user:\nNow this.");

  // Six turns long enough to be cut, so that those kept end in "x…". Five of them fit, and the
  // older "two" has to give way to them.
  request.history.insert(request.history.end(), 6, {"user", std::string(4001, 'x')});
  auto flattened = flatten_conversation_prompt(request);
  EXPECT_EQ(text::count(flattened, "x…"), 5);
  EXPECT_THAT(flattened, Not(HasSubstr("two")));
}

}  // namespace
}  // namespace zuvo::bridge
