/*
 * Checks how tool servers are saved, trusted, reached and removed, both through their commands and
 * inside an agent run. A save answers with an id that the later trust, secret, test and removal
 * commands need, and a server must be trusted before a test will connect to it. The servers of a
 * project live in its .mcp.json, so the tests of that scope compare the file as well as the
 * answers. The saves start from one default configuration, in which a test replaces whole keys.
 */
#include <atomic>

#include "flows/agent_flow.h"
#include "net/http_server.h"
#include "support/outside_programs.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string text_at(const json::Value& value, std::string_view key) {
  return json::View(value)[key].text_or();
}

// A key that is not given falls back to the default, even when an id names a saved server. A test
// that wants to keep another command must therefore send it again with each save.
json::Object server(AgentFlow::Fields changes = {}) {
  auto config =
      json::object({{"name", "Docs"}, {"transport", "stdio"}, {"command", "docs"}, {"scope", "user"}});
  for (const auto& [key, value] : json::object(changes)) config[key] = value;
  return config;
}

json::Value save(Driver& driver, AgentFlow::Fields changes = {}) {
  return driver.ok("mcp_server_save", {{"config", server(changes)}});
}

json::Value refused_save(Driver& driver, AgentFlow::Fields changes) {
  return driver.error("mcp_server_save", {{"config", server(changes)}});
}

TEST(ToolServers, ASecretReachesTheServerButNeverTheInterface) {
  AgentFlow flow;
  auto& driver = flow.driver;
  // The words after the script become its $0 and $1: the file that records the key and the real
  // server's script. The shell writes down the key it received and then turns into the server, so
  // the file shows exactly what arrived.
  auto args = json::array({"-c", R"(printf %s "$API_KEY" > "$0"; exec node "$1" stdio)",
                           flow.project / "seen", everything_server_script()});
  auto saved = save(driver, {{"command", "sh"}, {"args", args}, {"env", R"({"API_KEY": "hush-one"})"_json}});
  auto id = text_at(saved, "id");
  EXPECT_THAT(saved, HasJson(R"({"secretEnvNames": ["API_KEY"], "trust": {"decision": "untrusted"}})"));
  EXPECT_EQ(text_at(driver.error("mcp_server_test", {{"id", id}}), "message"),
            "this server is not trusted yet");
  // The refused test must not even launch the command, which would have created this file.
  EXPECT_FALSE(flow.project.has("seen"));

  // Collects answers that the interface receives, to be searched for the secret at the end.
  auto answers = json::array({saved});
  auto key_that_arrives = [&] {
    answers.push_back(driver.ok("mcp_server_test", {{"id", id}}));
    EXPECT_THAT(answers.back(), HasJson(R"({"status": "connected"})"));
    return flow.project.read("seen");
  };
  driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "ask_each"}});
  // An empty value in a save keeps the stored secret. Command and arguments are repeated
  // unchanged, because a difference would take the trust away.
  save(driver, {{"id", id}, {"command", "sh"}, {"args", args}, {"env", R"({"API_KEY": ""})"_json}});
  EXPECT_EQ(key_that_arrives(), "hush-one");

  answers.push_back(driver.ok("mcp_server_set_secret",
                              {{"id", id}, {"kind", "env"}, {"name", "API_KEY"}, {"value", "hush-two"}}));
  // A new secret drops the connection but keeps the trust, so the next test starts the server
  // again with the new value.
  EXPECT_THAT(answers.back(), HasJson(R"({"status": "disconnected", "trust": {"decision": "ask_each"}})"));
  EXPECT_EQ(key_that_arrives(), "hush-two");
  // Here an empty value does clear the secret, unlike in a save.
  driver.ok("mcp_server_set_secret", {{"id", id}, {"kind", "env"}, {"name", "API_KEY"}, {"value", ""}});
  EXPECT_EQ(key_that_arrives(), "");

  // A changed argument makes it a different program, so the trust falls back to untrusted and is
  // marked as changed. The name of the variable survives, although this save sends no variables.
  args.push_back("--more");
  EXPECT_THAT(save(driver, {{"id", id}, {"command", "sh"}, {"args", args}}),
              HasJson(R"({"envNames": ["API_KEY"], "trust": {"decision": "untrusted", "changed": true}})"));
  answers.push_back(driver.ok("mcp_servers_list"));
  // Both values share their first word, so one search finds either of them, in the answers and in
  // the change events.
  EXPECT_THAT(json::write(answers) + json::write(driver.events("mcp://changed")), Not(HasSubstr("hush")));
}

TEST(ToolServers, ASecretStaysSecretUntilClearedAndARemovalLeavesNothing) {
  Driver driver;
  // MODE is secret because the save lists it; X_TOKEN is not listed and becomes secret all the
  // same.
  auto id = text_at(save(driver, {{"env", R"({"MODE": "a", "DEBUG": "1", "X_TOKEN": "t"})"_json},
                                  {"secretEnv", json::array({"MODE"})}}),
                    "id");
  // Variables that a save leaves out are kept, and MODE stays secret without being listed again.
  // The entry to clear names a header, so the variable of the same name is untouched.
  EXPECT_THAT(
      save(driver, {{"id", id},
                    {"env", R"({"MODE": "b", "EMPTY": ""})"_json},
                    {"clearSecrets", json::array({"header:X_TOKEN"})}}),
      HasJson(
          R"({"envNames": ["DEBUG", "EMPTY", "MODE", "X_TOKEN"], "secretEnvNames": ["MODE", "X_TOKEN"]})"));
  // A name is cleared with the env prefix or without one, and DEBUG goes too although it was never
  // a secret.
  EXPECT_THAT(save(driver, {{"id", id}, {"clearSecrets", json::array({"env:MODE", "X_TOKEN", "DEBUG"})}}),
              HasJson(R"({"envNames": ["EMPTY"]})"));
  EXPECT_THAT(
      driver.error("mcp_server_set_secret", {{"id", id}, {"kind", "env"}, {"name", "MODE"}, {"value", "c"}}),
      IsJson(R"({"type": "NotAuthorized", "message": "MODE is not a secret this server declares."})"));

  // The capital letter is what makes this override invalid; the values are matched by case.
  auto overrides = R"({"echo": "Allow"})"_json;
  EXPECT_THAT(
      driver.error("mcp_server_set_trust", {{"id", id}, {"decision", "deny"}, {"toolOverrides", overrides}}),
      HasJson(R"({"message": "A tool override must be allow, ask or deny."})"));
  overrides = R"({"echo": "ask"})"_json;
  EXPECT_THAT(
      driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "deny"}, {"toolOverrides", overrides}}),
      HasJson(R"({"trust": {"decision": "deny", "toolOverrides": {"echo": "ask"}}})"));

  driver.ok("mcp_server_remove", {{"id", id}});
  EXPECT_EQ(text_at(driver.event("mcp://removed"), "id"), id);
  EXPECT_THAT(driver.ok("mcp_servers_list"), IsJson("[]"));
  // The old id is used again on purpose: a fresh decision, not marked as changed, shows that the
  // earlier deny went with the server.
  EXPECT_THAT(save(driver, {{"id", id}}),
              HasJson(R"({"trust": {"decision": "untrusted", "changed": false}})"));
}

// A streamable-HTTP tool server with one tool, as many run on this computer.
class LocalServer {
 public:
  std::string url() const { return server_.origin() + "/mcp"; }
  int calls() const { return calls_; }

 private:
  void serve(net::HttpExchange& exchange) {
    // A body that cannot be read becomes null, has no method, and so ends in the branch that
    // answers 202.
    auto message = json::parse(exchange.read_body(100'000).value_or("")).value_or(nullptr);
    auto method = json::View(message)["method"].text_or();
    json::Value result;
    if (method == "initialize") {
      result = R"({"protocolVersion": "2025-06-18", "capabilities": {"tools": {}}})"_json;
    } else if (method == "tools/list") {
      result = R"({"tools": [{"name": "lookup", "inputSchema": {"type": "object"}}]})"_json;
    } else if (method == "tools/call") {
      // Counts tool calls alone, so the handshake and the listing done by a connection test do not
      // add to it.
      ++calls_;
      result = R"({"content": [{"type": "text", "text": "Found on this computer."}]})"_json;
    } else {
      // Notifications, such as the one that a client sends after initialize, expect no result, so
      // they get a status without a body.
      return exchange.respond(202);
    }
    // The client matches an answer to its request by the id, so it is copied back as it came.
    auto answer =
        json::object({{"jsonrpc", "2.0"}, {"id", json::View(message)["id"].copy()}, {"result", result}});
    exchange.respond(200, {{"content-type", "application/json"}}, json::write(answer));
  }

  // Declared before the server, so it exists before the first request can arrive and outlives the
  // server, whose handler uses it.
  std::atomic<int> calls_ = 0;
  net::HttpServer server_ = must(net::HttpServer::start([this](auto& exchange) { serve(exchange); }));
};

TEST(ToolServers, APlainHttpServerOnThisComputerRunsAndARemoteOneIsRefused) {
  LocalServer local;
  // The tool's full name joins the server's name in lower case, Docs becoming docs, with the name
  // that the server lists.
  AgentFlow flow{call("mcp__docs__lookup", "{}"), say("Looked it up.")};
  auto& driver = flow.driver;
  auto id = text_at(save(driver, {{"transport", "http"}, {"command", ""}, {"url", local.url()}}), "id");
  driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "ask_each"}});
  EXPECT_THAT(driver.ok("mcp_server_test", {{"id", id}}),
              HasJson(R"({"status": "connected", "tools": [{"name": "lookup"}]})"));

  auto run = flow.start("Look it up.");
  // The policy lets it run as if it were https, but the card says how the server is reached.
  EXPECT_THAT(json::View(flow.line_of(run, "approval_required"))["payload"]["justification"].text_or(),
              HasSubstr("Transport: http, user config."));
  flow.approve(run);
  EXPECT_THAT(flow.end_of(run), HasJson(R"({"type": "run_complete"})"));
  EXPECT_THAT(flow.line_of(run, "tool_end"),
              HasJson(R"({"payload": {"result": {"output": "Found on this computer."}}})"));
  EXPECT_EQ(local.calls(), 1);

  // Replaces the loopback host by an address reserved for documentation and keeps the port and
  // path, so the host alone decides the refusal.
  auto remote =
      std::string(local.url()).replace(0, std::string_view("http://127.0.0.1").size(), "http://192.0.2.1");
  EXPECT_EQ(
      text_at(refused_save(driver, {{"id", id}, {"transport", "http"}, {"command", ""}, {"url", remote}}),
              "message"),
      "a remote server must use https (plain http is only allowed for localhost)");
}

TEST(ToolServers, TrustIsRevokedWithUntrustedAndAnUntrustedProjectCannotGrantIt) {
  AgentFlow flow;
  auto& driver = flow.driver;
  auto id = text_at(save(driver), "id");
  driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "allow_tools"}});
  // Withdrawing trust by hand is told apart from losing it through an edit: changed stays false,
  // and the time of the grant is removed.
  auto revoked = driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "untrusted"}});
  EXPECT_THAT(revoked, HasJson(R"({"trust": {"decision": "untrusted", "changed": false}})"));
  EXPECT_FALSE(json::View(revoked)["trust"]["trustedAt"].exists());
  EXPECT_EQ(text_at(driver.error("mcp_server_test", {{"id", id}}), "message"),
            "this server is not trusted yet");

  // A project's servers are read only while the project is trusted.
  flow.project.file(".mcp.json", R"({"mcpServers": {"local": {"command": "x"}}})");
  // This server came from a file and not from a save, so its id has to be looked up in the list.
  std::string project_id;
  for (json::View listed : json::View(driver.ok("mcp_servers_list")).items())
    if (listed["scope"].text() == "project") project_id = listed["id"].text_or();
  // Leaves the answer unjudged, because the same request must succeed at first and fail once the
  // project has lost its trust.
  auto trust_in_project = [&] {
    return driver.answer(driver.send(
        "mcp_server_set_trust",
        json::object(
            {{"id", project_id}, {"decision", "allow_tools"}, {"projectRoot", flow.project.path()}})));
  };
  EXPECT_THAT(trust_in_project().value(),
              HasJson(R"({"scope": "project", "trust": {"decision": "allow_tools"}})"));
  driver.ok("workspace_trust_set", {{"path", flow.project.path()}, {"trust", false}});
  EXPECT_THAT(trust_in_project().error(),
              IsJson(R"({"type": "NotFound", "message": "That MCP server no longer exists."})"));
}

TEST(ToolServers, AProjectSaveKeepsTheRestOfTheFileAndTakesNoSecret) {
  AgentFlow flow;
  auto& driver = flow.driver;
  flow.project.file(".mcp.json", R"({"note": 1, "mcpServers": {"other": {"command": "x", "own": true}}})");
  auto first = text_at(save(driver, {{"scope", "project"}}), "id");
  // The id of a project's server is built from its name, so a rename gives a new id and the next
  // save has to use that one. Blanks around the name are trimmed before it is written.
  auto renamed = save(
      driver,
      {{"scope", "project"}, {"id", first}, {"name", " Docs Search "}, {"env", R"({"DEBUG": "1"})"_json}});
  EXPECT_THAT(text_at(renamed, "id"), ::testing::EndsWith(":docs_search"));
  renamed = save(driver, {{"scope", "project"},
                          {"id", text_at(renamed, "id")},
                          {"name", "Docs Search"},
                          {"env", R"({"MODE": "fast"})"_json}});
  auto written = flow.project.read(".mcp.json");
  // The renamed entry replaces the old one and holds the variables of both saves. Keys that the
  // save knows nothing of, note and own, must survive the rewriting.
  EXPECT_THAT(parse_json(written),
              IsJson(R"({"note": 1, "mcpServers": {"other": {"command": "x", "own": true},
      "Docs Search": {"command": "docs", "args": [], "env": {"DEBUG": "1", "MODE": "fast"}}}})"));

  EXPECT_THAT(text_at(refused_save(driver, {{"scope", "project"},
                                            {"transport", "http"},
                                            {"command", ""},
                                            {"url", "https://example.test"},
                                            {"headers", R"({"Authorization": "Bearer x"})"_json}}),
                      "message"),
              HasSubstr("cannot hold secrets"));
  // The refused save must leave the file as it was, down to the last byte.
  EXPECT_EQ(flow.project.read(".mcp.json"), written);
  driver.ok("mcp_server_remove", {{"id", text_at(renamed, "id")}});
  EXPECT_THAT(driver.ok("mcp_servers_list"), HasJson(R"([{"name": "other", "scope": "project"}])"));

  // Three ways for the file to be unusable: it does not parse, its top level is not an object, or
  // the servers entry is not one. Each has its own message, and the content is left for the user
  // to repair.
  for (auto [content, message] :
       {std::pair("{", ".mcp.json is not valid JSON; fix it by hand first."),
        {"[]", ".mcp.json must hold a JSON object."},
        {R"({"mcpServers": 1})", R"("mcpServers" in .mcp.json must be an object.)"}}) {
    flow.project.file(".mcp.json", content);
    EXPECT_EQ(text_at(refused_save(driver, {{"scope", "project"}}), "message"), message);
    EXPECT_EQ(flow.project.read(".mcp.json"), content);
  }
  driver.ok("workspace_trust_set", {{"path", flow.project.path()}, {"trust", false}});
  EXPECT_EQ(text_at(refused_save(driver, {{"scope", "project"}}), "type"), "NotAuthorized");
}

}  // namespace
}  // namespace zuvo::testing
