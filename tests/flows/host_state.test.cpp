#include "agent/mcp/project_file.h"
#include "os/run.h"
#include "os/user_folders.h"
#include "support/driver.h"
#include "support/json.h"
#include "support/result.h"
#include "support/secret_service.h"

namespace zuvo::testing {
namespace {

TEST(HostState, TokensAndSettingsSurviveARestartAndASignOutDoesToo) {
  Driver driver;
  auto tokens = R"({"access_token": "a", "refresh_token": "r"})"_json;
  auto settings = R"({"theme": "dark", "accent": "ember", "density": "compact", "zoom": 1.25})"_json;
  EXPECT_EQ(driver.error("agent_auth_get_tokens"), "No token found");
  EXPECT_THAT(driver.ok("settings_get"),
              IsJson(R"({"theme": "light", "accent": "ember", "density": "default"})"));
  driver.ok("agent_auth_set_tokens", {{"tokens", tokens}});
  driver.ok("settings_set", {{"settings", settings}});

  driver.kill_and_restart();
  EXPECT_EQ(driver.ok("agent_auth_get_tokens"), tokens);
  EXPECT_EQ(driver.ok("settings_get"), settings);
  driver.ok("agent_auth_clear_tokens");
  driver.restart();
  EXPECT_EQ(driver.error("agent_auth_get_tokens"), "No token found");
}

TEST(HostState, TokensInTheCredentialStoreCountUntilASignOut) {
  SecretService service;
  service.store("access_token", "a");
  service.store("refresh_token", "r");

  // libsecret loses a few bytes of its own.
  Driver driver({.env = {{"DBUS_SESSION_BUS_ADDRESS", service.bus_address()},
                         {"ZUVO_AGENT_AUTH_STORE", ""},
                         {"ASAN_OPTIONS", "detect_leaks=0"}}});
  auto tokens = R"({"access_token": "a", "refresh_token": "r"})"_json;
  EXPECT_EQ(driver.ok("agent_auth_get_tokens"), tokens);
  driver.restart();
  EXPECT_EQ(driver.ok("agent_auth_get_tokens"), tokens);
  driver.ok("agent_auth_clear_tokens");
  EXPECT_EQ(driver.error("agent_auth_get_tokens"), "No token found");
}

TEST(HostState, AFailedOpenKeepsTheWorkspaceAndTrustIsForOneFolder) {
  Driver driver;
  auto project = TempProject().folder("inner");
  EXPECT_THAT(driver.error("workspace_info"),
              IsJson(R"({"type": "NotFound", "message": "No workspace open"})"));
  driver.ok("workspace_trust_set", {{"path", project.path()}, {"trust", true}});
  EXPECT_THAT(driver.ok("workspace_open", {{"path", project / "inner"}}),
              HasJson(R"({"is_trusted": false})"));
  auto opened = driver.ok("workspace_open", {{"path", project / "inner/.."}});
  EXPECT_EQ(opened, json::object({{"path", project.path()}, {"name", "project"}, {"is_trusted", true}}));

  EXPECT_THAT(driver.error("workspace_open", {{"path", project / "gone"}}),
              HasJson(R"({"type": "NotFound"})"));
  EXPECT_EQ(driver.ok("workspace_recent"), json::array({opened}));
  driver.ok("workspace_close");
  EXPECT_EQ(driver.ok("workspace_recent"), json::array());
}

TEST(HostState, AnEngineIsAvailableOnlyWhenItsProgramWasFound) {
  auto home = TempDir().script("real", "exit 0").link("codex", "real");
  Driver driver({.env = {{"ZUVO_CODEX_BIN", home / "codex"}, {"ZUVO_CLAUDE_AGENT_BIN", home.path()}}});
  EXPECT_THAT(driver.ok("codex_status"), IsJson(R"({"available": true})"));
  EXPECT_THAT(driver.ok("claude_agent_status"), IsJson(R"({"available": false})"));
}

TEST(HostState, ASecondProcessOnTheSameDataFolderSaysSoAndLeaves) {
  Driver first;
  auto second = must(os::run({.program = must(os::current_program()).parent_path() / "zuvo-driver",
                              .env = os::Environment{{"HOME", first.home().path()}},
                              .cwd = first.home().path()}));
  EXPECT_EQ(second.status.code, 1);
  EXPECT_THAT(second.errors,
              ::testing::StartsWith(
                  "fatal: another Zuvo process is using this data folder; close it and try again (store: "));
  first.ok("settings_get");
}

TEST(HostState, AProjectsToolServerIsTestedOnlyWithTrustAndConsent) {
  Driver driver;
  auto project =
      TempProject().file(".mcp.json", R"({"mcpServers": {"Build": {"command": "no-such-program"}}})");
  auto id = mcp::mcp_project_server_id(project.path(), "Build");
  driver.ok("workspace_open", {{"path", project.path()}});
  EXPECT_THAT(driver.error("mcp_server_test", {{"id", id}, {"allowTest", true}}),
              HasJson(R"({"type": "NotFound"})"));

  driver.ok("workspace_trust_set", {{"path", project.path()}, {"trust", true}});
  EXPECT_THAT(driver.error("mcp_server_test", {{"id", id}}),
              IsJson(R"({"type": "NotAuthorized", "message": "this server is not trusted yet"})"));
  EXPECT_THAT(driver.ok("mcp_server_test", {{"id", id}, {"allowTest", true}}),
              HasJson(R"({"status": "error", "trust": {"decision": "untrusted"},
                          "error": "could not start the server: no-such-program: entity not found"})"));
  EXPECT_THAT(driver.event("mcp://changed"), HasJson(R"({"status": "connecting"})"));

  // A project other than the open one, named by the request.
  auto other = TempProject().file(".mcp.json", R"({"mcpServers": {"Lint": {"command": "no-such-program"}}})");
  auto other_id = mcp::mcp_project_server_id(other.path(), "Lint");
  driver.ok("workspace_trust_set", {{"path", other.path()}, {"trust", true}});
  driver.ok("mcp_server_test", {{"id", other_id}, {"projectRoot", other.path()}, {"allowTest", true}});
  std::vector<std::string> statuses;
  for (json::View shown : driver.events("mcp://changed"))
    if (shown["id"].text_or() == other_id) statuses.push_back(shown["status"].text_or());
  EXPECT_THAT(statuses, ::testing::ElementsAre("connecting", "error", "error"));
}

}  // namespace
}  // namespace zuvo::testing
