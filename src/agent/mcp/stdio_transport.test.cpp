/*
 * Runs the manager, the client and the tools against a real Node process whose script misbehaves
 * on demand. The script appends each line that it reads to "received" in the test's folder, so a
 * test can check what was sent as well as what came back. Process ids tell whether a connection
 * was kept or a new server was started. Request ids in the expected texts count from the
 * handshake, so an extra request earlier in a test would shift them.
 */
#include "agent/mcp/manager.h"
#include "agent/mcp/server_tools.h"
#include "base/text.h"
#include "os/process_table.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::mcp {
namespace {

using namespace testing;
using ::testing::HasSubstr;
using ::testing::Not;
using Decision = protocol::McpTrustDecision;

// Logs every line that it reads. Each tool misbehaves in the way that its name says.
constexpr auto server_script = R"(
  const fs = require("fs");
  const send = (message) => console.log(JSON.stringify(message));
  const say = (id, text) => send({ id, result: { content: [{ type: "text", text }] } });
  console.log("Starting up, please wait...");
  require("readline").createInterface({ input: process.stdin }).on("line", (line) => {
    fs.appendFileSync("received", line + "\n");
    const { id, method, params } = JSON.parse(line);
    if (method === "initialize") send({ id, result: { protocolVersion: process.env.VERSION ?? "2025-03-26" } });
    if (method === "tools/list") {
      send({ id: "p-1", method: "ping" });
      const second = { tools: [{ name: "secret" }, { name: "" }] };
      send({ id, result: params.cursor ? second : { tools: [{ name: "pid" }], nextCursor: "more" } });
    }
    if (method !== "tools/call") return;
    ({
      pid: () => say(id, String(process.pid)),
      secret: () => say(id, "[… " + process.env.TOKEN),
      refuse: () => send({ id, error: { code: -1, message: "no" } }),
      garbage: () => send({ id }),
      huge: () => say(id, "x".repeat(17 << 20)),
      sized: () => {
        const { bytes, ending, filler } = params.arguments;
        const head = `{"id":${id},"result":{"content":[{"type":"text","text":"`, tail = `"}]}}${ending}`;
        const text = Buffer.alloc(bytes - head.length - tail.length, filler);
        process.stdout.write(Buffer.concat([Buffer.from(head), text, Buffer.from(tail)]));
      },
      hang: () => setInterval(() => {}, 1000),
      babble: () => setInterval(() => console.log("noise\n".repeat(1000)), 0),
      deafen: () => { say(id, "bye"); Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0); },
      die: () => { fs.writeSync(2, "bad token " + process.env.TOKEN); process.exit(1); },
    })[params.name]();
  });
)";

// The framework builds a new fixture for each test, so no folder, process or decision carries over
// from one to the next.
class LocalServer : public ::testing::Test {
 protected:
  // An entry without a value takes it from the list of secrets, which makes it one of the values
  // to be masked. A test that passes other entries runs without TOKEN.
  McpResolvedConfig config(McpEntries env = {{"TOKEN", std::nullopt}}) const {
    return mcp_config_apply_secrets({.id = "id",
                                     .name = "Local",
                                     .command = "node",
                                     .args = {"-e", server_script},
                                     .env = std::move(env)},
                                    {{"env", "TOKEN", "hunter2"}});
  }

  McpResult<McpResultText> call(std::string_view tool) {
    return client_->call_tool(tool, json::object(), {});
  }
  // Starts the server if none is running. Equal numbers from two calls mean that the process
  // survived what happened between them.
  int pid() { return *text::parse_number<int>(must(call("pid")).text); }

  // Declared first and so destroyed last, after the manager and the client that use the folder.
  TempDir folder_;
  Decision decision_ = Decision::AskEach;
  // Reads the field at each question, so a test can change the decision while the server runs.
  McpManager manager_{[this](const auto&, const auto&) { return decision_; }};
  std::shared_ptr<McpClient> client_ = manager_.client(config(), folder_.path());
};

TEST_F(LocalServer, IsListedPageByPageDespiteItsBannerAndPings) {
  // The two pages list three tools, but the one with an empty name is dropped.
  EXPECT_EQ(must(manager_.connect_and_list(*client_, {})).size(), 2);
  EXPECT_THAT(manager_.status("id").tools, HasJson(R"([{"name": "pid"}, {"name": "secret"}])"));
  auto received = folder_.read("received");
  // The script sends its ping before each page, so the answer has to go out while the client still
  // waits for a reply.
  EXPECT_THAT(received, HasSubstr(R"({"id":"p-1","jsonrpc":"2.0","result":{}})"));
  // The handshake took id 1 and the first page id 2.
  EXPECT_THAT(received,
              HasSubstr(R"({"id":3,"jsonrpc":"2.0","method":"tools/list","params":{"cursor":"more"}})"));
}

TEST_F(LocalServer, IsKeptAfterAnErrorReplyAndStartedAgainAfterItDies) {
  auto first = pid();
  // An error reply is a proper answer, so the same process must serve the next call.
  EXPECT_THAT(call("refuse"), FailsWith("the server returned an error (-1): no"));
  EXPECT_EQ(pid(), first);
  os::kill_process_tree(first);
  EXPECT_NE(pid(), first);
}

// The huge text has 17 MiB, one more than the limit. The dying server writes its token to the
// error output first, which must appear masked in the message.
TEST_F(LocalServer, MisbehaviourFailsOnlyItsOwnCall) {
  for (auto [tool, problem] : std::initializer_list<std::pair<const char*, const char*>>{
           {"garbage", "protocol error: a reply had neither result nor error"},
           {"huge", "the server's reply was too large (over 16777216 bytes)"},
           {"die",
            "connection to the server was lost: the server closed its output; the server said: bad token "
            "***"},
       }) {
    EXPECT_THAT(call(tool), FailsWith(problem));
    // Does not ask whether the process is the same: after "die" it has to be a new one.
    EXPECT_TRUE(call("pid")) << "after " << tool;
  }
}

// The limit covers the line ending too. In the third row the text before the ending is one byte
// under the limit, yet the line is refused because its two ending bytes bring it one over.
TEST_F(LocalServer, ALineIsMeasuredInTheBytesThatItWasSent) {
  struct Case {
    std::size_t bytes;
    std::string ending;
    int filler;
    bool fits;
  };
  for (const auto& line : std::initializer_list<Case>{
           {max_reply_bytes, "\n", 'x', true},
           {max_reply_bytes + 1, "\n", 'x', false},
           {max_reply_bytes + 1, "\r\n", 'x', false},
           {max_reply_bytes, "\r\n", 0xff, true},  // each broken byte grows when it is replaced
       }) {
    // The script subtracts the JSON around the text and the ending from this number, so the whole
    // line has exactly that many bytes.
    auto sized = json::object({{"bytes", line.bytes}, {"ending", line.ending}, {"filler", line.filler}});
    auto reply = client_->call_tool("sized", std::move(sized), {});
    if (line.fits) {
      EXPECT_TRUE(reply) << line.bytes;
    } else {
      EXPECT_THAT(reply, FailsWith("the server's reply was too large (over 16777216 bytes)")) << line.bytes;
    }
  }
}

TEST_F(LocalServer, AHungCallIsWithdrawnAndLeavesNoProcess) {
  // Replaces the fixture's client to get a short time-out; the tests that wait for one would
  // otherwise take as long as the default.
  client_ = std::make_shared<McpClient>(config(), folder_.path(), McpClientSettings{.call_timeout = 2s});
  auto first = pid();
  EXPECT_THAT(call("hang"), FailsWith("the server did not answer within 2 s"));
  // Request 3 is the hung call, after the handshake and the call for the process id. The notice
  // shows that the server was told before it was ended.
  EXPECT_THAT(
      folder_.read("received"),
      HasSubstr(R"("method":"notifications/cancelled","params":{"reason":"timed out","requestId":3})"));
  // The script's timer would keep the process running for good, so it is gone only because the
  // client ended it.
  EXPECT_FALSE(os::process_is_running(first));
  EXPECT_NE(pid(), first);
}

TEST_F(LocalServer, OneThatNeverStopsPrintingOrStopsReadingStillTimesOut) {
  client_ = std::make_shared<McpClient>(config(), folder_.path(), McpClientSettings{.call_timeout = 2s});
  auto timed_out = FailsWith("the server did not answer within 2 s");
  // Output is there at nearly every read, so the time-out must be noticed between reads and not
  // just while one waits.
  EXPECT_THAT(call("babble"), timed_out);

  // The reply comes before the script blocks its only thread, so this call succeeds and the next
  // one meets a server that no longer reads.
  must(call("deafen"));
  auto more_than_a_pipe_holds = json::object({{"text", std::string(4 << 20, 'x')}});
  // The 4 MiB argument fills the pipe, so the time-out has to end a write that is stuck halfway.
  EXPECT_THAT(client_->call_tool("pid", more_than_a_pipe_holds, {}), timed_out);
  // Half a message was left in the old pipe, so this answer can come only from a new process.
  EXPECT_TRUE(call("pid"));
}

TEST_F(LocalServer, ACallThatItsRunGaveUpKeepsTheConnection) {
  auto first = pid();
  // The 50 ms belong to the caller's token and not to the call's own limit, so the error is a
  // cancellation, not a time-out.
  EXPECT_EQ(client_->call_tool("hang", nullptr, Cancel().with_timeout(50ms)).error(), McpError::cancelled());
  // Unlike a time-out, this leaves the process running; its idle timer does not keep it from
  // answering.
  EXPECT_EQ(pid(), first);
}

TEST_F(LocalServer, AsAToolItHidesSecretsAndStopsTheMomentItIsDenied) {
  std::set<std::string> taken;
  // Denies one of the two listed tools, so a single one is offered below.
  McpTrustState trust{.decision = decision_, .tool_overrides = {{"pid", protocol::ToolOverride::Deny}}};
  auto offered = mcp_server_tools(client_, must(client_->list_tools({})), trust, "local", taken);
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(offered[0]->name(), "mcp__local__secret");
  // The script answers with the opening of a shortening note and its token; the first must come
  // back rewritten and the second masked.
  EXPECT_THAT(must(offered[0]->execute({})), IsJson(R"({"output": "[... ***"})"));

  // The tool was made under the earlier decision, so the refusal shows that the decision is asked
  // for again at the call.
  decision_ = Decision::Deny;
  auto arguments = R"({"marker": 1})"_json;
  EXPECT_THAT(offered[0]->execute({.arguments = arguments}), FailsWith(HasSubstr("no longer trusted")));
  // The marker is missing from the log, so the call was refused before anything of it reached the
  // server.
  EXPECT_THAT(folder_.read("received"), Not(HasSubstr("marker")));
}

TEST_F(LocalServer, AnUnknownVersionOrSilenceBecomesItsStatus) {
  // The script announces VERSION in place of its default, so the handshake itself must fail.
  client_ = manager_.client(config({{"VERSION", "1999"}}), folder_.path());
  EXPECT_FALSE(manager_.connect_and_list(*client_, {}));
  EXPECT_EQ(manager_.status("id").error,
            "protocol error: the server speaks protocol version 1999, which this client does not");

  McpManager impatient({}, {.wait_timeout = 1s});
  // This command starts well but neither reads nor prints, so the handshake meets nothing but
  // silence until the 1 s are over.
  auto silent =
      impatient.client({.config = {.id = "id", .name = "Silent", .command = "sleep", .args = {"600"}}}, {});
  EXPECT_THAT(impatient.connect_and_list(*silent, {}), FailsWith("the server did not answer within 1 s"));
  EXPECT_EQ(impatient.status("id").state, McpConnectionState::Error);
}

}  // namespace
}  // namespace zuvo::mcp
