// Out of the box: no online service, only a vendor's key, and a vendor that we did not write.
#include "flows/agent_flow.h"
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

}  // namespace
}  // namespace zuvo::testing
