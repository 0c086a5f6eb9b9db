// The client against @modelcontextprotocol/server-everything, a server that we did not write.
#include "agent/mcp/client.h"
#include "base/text.h"
#include "os/process.h"
#include "os/process_table.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::mcp {
namespace {

using namespace testing;
using ::testing::HasSubstr;

constexpr auto server_program = ZUVO_NODE_MODULES "/@modelcontextprotocol/server-everything/dist/index.js";

// The operation below asks for 600 s, so the 4 s for a call are certain to run out first.
const McpClientSettings settings{.connect_timeout = 120s, .call_timeout = 4s};

// Keeps the server on loopback, prints its port, and ends it with its input.
constexpr auto http_launcher = R"(
  const { Server } = require("net");
  const listen = Server.prototype.listen;
  Server.prototype.listen = function (port) {
    return listen.call(this, Number(port), "127.0.0.1", () => process.stdout.write(this.address().port + "\n"));
  };
  console.log = () => {};
  process.stdin.on("end", () => process.exit()).resume();
  import(process.argv[1]);
)";

// The launcher prints the port once the server listens, so a constructed object with a port can be
// connected to. The process is declared first because the port is read from its output.
struct HttpServerProcess {
  // "0" lets the system choose a port. If no line comes within 120 s, the port is empty.
  explicit HttpServerProcess(const std::string& wanted_port)
      : process(must(os::Process::spawn({.program = "node",
                                         .args = {"-e", http_launcher, server_program, "streamableHttp"},
                                         .env = os::Environment{{"PORT", wanted_port}}},
                                        {.errors = os::Stream::Null}))),
        port(os::LineReader(process.output).next(Cancel().with_timeout(120s)).value_or("")) {}

  os::Process process;
  std::string port;
};

McpResult<McpResultText> echo(McpClient& client) {
  return client.call_tool("echo", R"({"message": "héllo"})"_json, {});
}

// The checks that both transports share. The final echo shows that a call that timed out does not
// spoil the client for the next one.
void expect_lists_calls_and_times_out(McpClient& client) {
  EXPECT_THAT(must(client.list_tools({})), ::testing::Contains(::testing::Field(&McpToolInfo::name, "echo")));
  EXPECT_EQ(must(echo(client)).text, "Echo: héllo");
  EXPECT_THAT(must(client.call_tool("get-tiny-image", json::object(), {})).text,
              HasSubstr("\n[image/resource omitted]\n"));
  EXPECT_THAT(client.call_tool("trigger-long-running-operation", R"({"duration": 600, "steps": 1})"_json, {}),
              FailsWith("the server did not answer within 4 s"));
  EXPECT_TRUE(echo(client));
}

TEST(ReferenceServer, WorksOverStandardInputAndOutput) {
  TempDir folder;
  // The shell writes down its process id and is then replaced by node, which keeps that id. "$0"
  // is the server program, the first argument after the script.
  McpServerConfig config{.name = "Everything",
                         .command = "sh",
                         .args = {"-c", R"(echo $$ > pid; exec node "$0" stdio)", server_program}};
  McpClient client({config}, folder.path(), settings);
  expect_lists_calls_and_times_out(client);

  // The client is not told that its server is gone; the next call has to start the program again
  // and still succeed.
  os::kill_process_tree(*text::parse_number<int>(text::trim(folder.read("pid"))));
  EXPECT_TRUE(echo(client));
}

TEST(ReferenceServer, WorksOverStreamableHttp) {
  HttpServerProcess server("0");
  McpServerConfig config{.name = "Everything",
                         .transport = McpTransport::Http,
                         .url = "http://127.0.0.1:" + server.port + "/mcp"};
  McpClient client({config}, std::nullopt, settings);
  expect_lists_calls_and_times_out(client);

  server.process.kill_tree();
  // Takes over the same port, so the client's address stays valid while its session is unknown to
  // the new process.
  HttpServerProcess successor(server.port);
  // The first call reports the failure instead of hiding it behind a second try. The call after it
  // succeeds, which takes a new session.
  EXPECT_THAT(echo(client), FailsWith(HasSubstr("http error: ")))
      << "the new server does not know the session";
  EXPECT_TRUE(echo(client));
}

}  // namespace
}  // namespace zuvo::mcp
