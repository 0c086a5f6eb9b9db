// Out of the box: no online service, only a vendor's key, and a vendor that we did not write.
#include <unistd.h>

#include "flows/agent_flow.h"
#include "net/socket.h"
#include "net/url.h"
#include "os/own_process.h"
#include "support/aimock.h"
#include "support/sign_in.h"

namespace zuvo::testing {
namespace {

struct Route {
  std::string vendor, provider, model;
};

class OwnKey : public ::testing::TestWithParam<Route> {};

TEST_P(OwnKey, SignsInAndFinishesARunWithAToolCall) {
  const auto& route = GetParam();
  Aimock vendor(R"([
    {"match": {"hasToolResult": true}, "response": {"content": "It says hello."}},
    {"match": {"userMessage": "a.txt"},
     "response": {"toolCalls": [{"name": "read_file", "arguments": "{\"path\": \"a.txt\"}"}]}}])");
  AgentFlow flow({}, {.env = {{route.vendor + "_API_KEY", "test-key"},
                              {"ZUVO_GATEWAY_" + route.vendor + "_URL", vendor.url()}}});
  flow.project.file("a.txt", "hello");
  flow.driver.ok("agent_auth_set_tokens", {{"tokens", sign_in(flow.driver.service_url())}});

  auto model = json::object({{"provider", route.provider}, {"model", route.model}, {"temperature", 0}});
  auto run = flow.start("What does a.txt say?",
                        {{"model", model}, {"proxyBaseUrl", flow.driver.service_url() + "/agent/v1/proxy"}});

  EXPECT_THAT(flow.end_of(run), HasJson(R"({"type": "run_complete"})"));
  EXPECT_THAT(json::write(flow.line_of(run, "tool_end")), ::testing::HasSubstr("hello"));
  EXPECT_EQ(text_of(flow.lines_of(run)), "It says hello.");
}

INSTANTIATE_TEST_SUITE_P(Vendors, OwnKey,
                         ::testing::Values(Route{"OPENAI", "openai", "gpt-4o"},
                                           Route{"ANTHROPIC", "anthropic", "claude-sonnet-4-5"},
                                           Route{"GOOGLE", "google", "gemini-2.5-pro"}),
                         [](const auto& info) { return info.param.provider; });

// Reads the key, given backwards so that the command itself does not hold it, from the environment and the
// memory of a process.
constexpr char key_probe[] = R"(import sys
pid, key = sys.argv[1], sys.argv[2][::-1].encode()
def environment():
    try:
        return key in open(f"/proc/{pid}/environ", "rb").read()
    except OSError:
        return None
def memory():
    try:
        regions = open(f"/proc/{pid}/maps").read().splitlines()
        memory = open(f"/proc/{pid}/mem", "rb")
    except OSError:
        return None
    for region in regions:
        start, end = (int(address, 16) for address in region.split()[0].split("-"))
        if end - start > 1 << 28:
            continue
        try:
            memory.seek(start)
            if key in memory.read(end - start):
                return True
        except (OSError, ValueError, OverflowError):
            pass
    return False
said = {None: "closed", True: "the key", False: "no key"}
print("environment:", said[environment()], "memory:", said[memory()])
)";

TEST(OwnKeyOutOfReach, ACommandOfTheAgentFindsItNeitherInTheEnvironmentNorInTheMemoryOfTheBackEnd) {
  std::string key = "sk-the-users-own-0123456789";
  DriverOptions options{.env = {{"OPENAI_API_KEY", key}}};
  // Root may read any process's memory; a command of the agent runs as the user, without that power.
  if (::geteuid() == 0) options.launcher = {"setpriv", "--bounding-set=-sys_ptrace"};
  AgentFlow flow({}, std::move(options));
  flow.project.file("probe.py", key_probe);
  auto command =
      fmt::format("python3 probe.py {} {} > found", flow.driver.pid(), std::string(key.rbegin(), key.rend()));
  flow.model.then(call("run_command", json::write(json::object({{"command", command}})))).then(say("Done."));

  auto run = flow.start("Look for the key", {{"permissions", json::object({{"approvalLevel", "auto"}})}});
  EXPECT_THAT(flow.end_of(run), HasJson(R"({"type": "run_complete"})"));
  // Depending on the system, the environment is closed to the command or shows the variable emptied.
  EXPECT_THAT(flow.project.read("found"),
              ::testing::MatchesRegex("environment: (closed|no key) memory: closed\n"));
}

// A request header that never ends holds a descriptor and, once bytes of it have come, a thread.
TEST(Gateway, AnswersThroughMoreIdleConnectionsThanTheUsualLimitOfOpenFilesAndClosesThem) {
  os::raise_open_file_limit();
  Driver driver({.launcher = {"prlimit", "--nofile=1024:"}});
  auto port = net::Url::parse(driver.service_url()).value().port.value();
  std::vector<net::Socket> idle;
  for (int i = 0; i < 1100; ++i) {
    idle.push_back(net::Socket::connect(port).value());
    if (i % 2 == 0) idle.back().send("GET / HTTP/1.1\r\nhost: 127.0.0.1\r\n", Cancel().with_timeout(60s));
  }
  EXPECT_GT(fetch({.url = driver.service_url() + "/agent/v1/me"}).status, 0);

  auto patience = Cancel().with_timeout(60s);
  for (const auto& socket : idle) {
    for (std::string ignored; socket.receive(ignored, patience);) ignored.clear();
    ASSERT_FALSE(patience.cancelled()) << "an idle connection was still open after a minute";
  }
}

}  // namespace
}  // namespace zuvo::testing
