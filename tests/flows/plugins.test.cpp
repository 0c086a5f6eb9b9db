/*
 * The tests install plugins by three routes: a detail handed straight to the install command, a
 * sync of an organisation's list, and a marketplace read from a folder or a GitHub archive. They
 * then look at what the application lists, stores and runs. Within a test the steps build on each
 * other, since one driver keeps its state throughout, so their order matters.
 */
#include <atomic>

#include "flows/agent_flow.h"
#include "os/run.h"
#include "support/result.h"
#include "support/tls_server.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A plugin with one server and one hook, which a sync counts as mcp 1 and hooks 1 to review. The
// name is Lint whatever the slug, so two plugins can share a name. The version and the transport
// vary to make updates and refusals.
json::Object plugin(std::string_view slug, std::string_view version = "1",
                    std::string_view transport = "stdio") {
  // The server is a shell command that writes the API_KEY it was given to the file seen, from
  // which a test learns the value that reached the process.
  auto server = json::object({{"name", "files"},
                              {"transport", transport},
                              {"command", "sh"},
                              {"args", json::array({"-c", R"(printf %s "$API_KEY" > seen)"})},
                              {"env", R"({"API_KEY": "shipped"})"_json}});
  return json::object({{"id", slug},
                       {"slug", slug},
                       {"name", "Lint"},
                       {"version", version},
                       {"required", true},
                       {"mcpServers", json::array({server})},
                       {"hooks", R"({"RunStart": [{"hooks": [{"command": "true"}]}]})"_json}});
}

// The list is the whole set that should be installed: a synced plugin that is missing from it is
// removed, and an empty list removes them all.
json::Value sync(Driver& driver, std::initializer_list<json::Element> plugins) {
  return driver.ok("org_plugins_sync", {{"payload", json::object({{"plugins", json::array(plugins)}})}});
}

TEST(Plugins, ServersNeedConfirmationAndBelongToTheirPlugin) {
  Driver driver;
  auto install = [&](const json::Object& detail, bool confirmed) {
    return driver.answer(driver.send("marketplace_install", json::object({{"marketplace", "acme"},
                                                                          {"plugin", detail},
                                                                          {"scope", "user"},
                                                                          {"trustConfirmed", confirmed}})));
  };
  EXPECT_THAT(install(plugin("lint"), false).error(), HasJson(R"({"type": "NotAuthorized"})"));
  EXPECT_THAT(install(plugin("lint", "1", "sse"), true).error(),
              HasJson(R"({"message": "The MCP server files must be stdio or http."})"));
  // Neither refusal above may leave a half-installed plugin behind.
  EXPECT_THAT(driver.ok("marketplace_installed"), IsJson("[]"));

  ASSERT_TRUE(install(plugin("lint"), true));
  // The id is made of the marketplace, the plugin's slug and the server's name. Confirming the
  // installation does not approve the server, which still starts as untrusted.
  EXPECT_THAT(driver.ok("mcp_servers_list"), HasJson(R"([{"id": "plugin:acme:lint:files", "scope": "plugin",
      "secretEnvNames": ["API_KEY"], "trust": {"decision": "untrusted"}}])"));
  EXPECT_THAT(driver.error("mcp_server_remove", {{"id", "plugin:acme:lint:files"}}),
              HasJson(R"({"type": "NotAuthorized"})"));
  // A user's own server under the plugin's id would replace the plugin's one, so saving it is
  // refused, as removing it alone is.
  auto takeover =
      R"({"id": "plugin:acme:lint:files", "name": "x", "transport": "stdio", "scope": "user"})"_json;
  EXPECT_THAT(driver.error("mcp_server_save", {{"config", takeover}}),
              HasJson(R"({"type": "NotAuthorized"})"));

  EXPECT_THAT(
      driver.ok("marketplace_uninstall", {{"marketplace", "acme"}, {"slug", "lint"}, {"scope", "user"}}),
      IsJson("2"));
  // The server goes with its plugin, though it could not be removed by itself.
  EXPECT_THAT(driver.ok("mcp_servers_list"), IsJson("[]"));
}

TEST(Plugins, ASyncThatDropsAPluginLeavesNoFileSecretOrApproval) {
  AgentFlow flow;
  auto& driver = flow.driver;
  constexpr std::string_view id = "plugin:org:lint:files";
  // Starts the server through the test command, then reads what its shell wrote in the driver's
  // home.
  auto key_that_arrives = [&] {
    driver.ok("mcp_server_test", {{"id", id}, {"allowTest", true}});
    return driver.home().read("seen");
  };
  // Kept whole, to be compared with the answer to a later installation from scratch.
  auto first = sync(driver, {plugin("lint")});
  EXPECT_THAT(first, IsJson(R"({"installed": ["Lint"], "updated": [], "removed": [], "failed": [],
      "needsReview": [{"slug": "lint", "name": "Lint", "hooks": 1, "mcp": 1}]})"));

  auto hooks = driver.ok("hooks_list");
  // The path is taken now, while the hook is listed, because the test later checks that the file
  // is gone.
  auto hook_file = json::View(hooks)[0]["file"].text_or();
  driver.ok("hooks_set_trust", {{"file", hook_file}, {"approve", true}});
  driver.ok("mcp_server_set_trust", {{"id", id}, {"decision", "allow_tools"}});
  driver.ok("mcp_server_set_secret", {{"id", id}, {"kind", "env"}, {"name", "API_KEY"}, {"value", "hush"}});
  // Version 2 brings the same hook and server, so the approvals carry over and nothing needs a
  // review. The stored secret also survives, and wins over the value that the plugin ships.
  EXPECT_THAT(sync(driver, {plugin("lint", "2")}), HasJson(R"({"updated": ["Lint"], "needsReview": []})"));
  EXPECT_EQ(key_that_arrives(), "hush");

  // Version 3 has a transport that is refused. The plugin is reported as failed but not removed:
  // version 2 stays installed with its approvals, and version 3 shows as an available update.
  EXPECT_THAT(sync(driver, {plugin("lint", "3", "sse")}),
              HasJson(R"({"removed": [], "failed": [{"slug": "lint"}]})"));
  EXPECT_THAT(driver.ok("org_plugins_list"), HasJson(R"({"plugins": [{"installedVersion": "2",
      "updateAvailable": true, "managed": true, "reviewHooks": 0, "reviewMcp": 0}]})"));

  EXPECT_THAT(sync(driver, {}), HasJson(R"({"removed": ["Lint"]})"));
  EXPECT_FALSE(os::exists(hook_file));
  EXPECT_THAT(driver.ok("mcp_servers_list"), IsJson("[]"));
  // An equal answer means that the plugin counts as new and needs its review again, so no approval
  // outlived the removal.
  EXPECT_EQ(sync(driver, {plugin("lint")}), first);
  // The server has the same id as before, so a secret left behind would arrive here again.
  EXPECT_EQ(key_that_arrives(), "");

  // The first plugin is already installed, so only the second needs a review. Both are named Lint,
  // and the clearing below lists that name twice: plugins are told apart by slug, not by name.
  EXPECT_THAT(sync(driver, {plugin("lint"), plugin("namesake")}),
              HasJson(R"({"needsReview": [{"slug": "namesake"}]})"));
  EXPECT_THAT(driver.ok("org_plugins_clear"), HasJson(R"({"removed": ["Lint", "Lint"]})"));
  EXPECT_THAT(driver.ok("org_plugins_list"), IsJson(R"({"etag": null, "plugins": []})"));
}

// A marketplace that lists two plugins but has a folder for just one, so gone is listed without
// being there. Everything lies under top, so that the same tree can be packed as an archive with a
// single folder at its root.
TempDir repository() {
  return TempDir()
      .file(
          "top/.claude-plugin/marketplace.json",
          R"({"name": "tools", "plugins": [{"name": "lint", "source": "./lint"}, {"name": "gone", "source": "./gone"}]})")
      .file("top/lint/commands/check.md", "Check the code.");
}

TEST(Marketplaces, AFolderIsBrowsedAndStillListedWhenItIsGone) {
  Driver driver;
  auto folder = repository();
  auto added = driver.ok("marketplace_add_disk", {{"path", folder / "top"}});
  auto id = json::View(added)["id"].text_or();
  EXPECT_THAT(driver.ok("marketplace_plugin_detail", {{"sourceId", id}, {"slug", "lint"}}),
              HasJson(R"({"commands": [{"name": "check"}]})"));
  // The slug is matched with its case: Lint does not find lint.
  EXPECT_THAT(driver.error("marketplace_plugin_detail", {{"sourceId", id}, {"slug", "Lint"}}),
              HasJson(R"({"type": "NotFound"})"));
  EXPECT_THAT(json::write(driver.error("marketplace_refresh", {{"sourceId", id}})),
              HasSubstr("Only a GitHub"));

  driver.ok("marketplace_create", {{"name", "mine"}});
  // The source outlives its folder: it stays in the list with no plugins and an error, beside the
  // created one, until it is removed by its id.
  folder.remove("top");
  EXPECT_THAT(driver.ok("marketplace_sources"), HasJson(R"([
      {"kind": "disk", "pluginCount": 0, "error": "That folder could not be opened."}, {"kind": "created"}])"));
  driver.ok("marketplace_remove", {{"sourceId", id}});
  EXPECT_THAT(driver.error("marketplace_source_plugins", {{"sourceId", id}}),
              IsJson(R"({"type": "NotFound", "message": "That marketplace is not added."})"));
}

TEST(Marketplaces, AFolderThatListsItselfOffersItsOwnPlugin) {
  Driver driver;
  // The source ./ makes the marketplace's own root the plugin, so its skills folder is read from
  // there.
  auto folder =
      TempDir()
          .file(".claude-plugin/marketplace.json", R"({"plugins": [{"name": "x", "source": "./"}]})")
          .file(".claude-plugin/plugin.json", R"({"name": "x", "description": "Fixes"})")
          .file("skills/fix/SKILL.md", "---\nname: fix\n---\nFix the failing test.");
  auto id = json::View(driver.ok("marketplace_add_disk", {{"path", folder.path()}}))["id"].text_or();
  EXPECT_THAT(driver.ok("marketplace_source_plugins", {{"sourceId", id}}),
              HasJson(R"({"plugins": [{"slug": "x", "skills": [{"name": "fix"}]}], "unavailable": []})"));
  // The detail is passed on unchanged as the plugin to install, with the source's id as its
  // marketplace.
  auto detail = driver.ok("marketplace_plugin_detail", {{"sourceId", id}, {"slug", "x"}});
  driver.ok("marketplace_install", {{"marketplace", id}, {"plugin", detail}, {"scope", "user"}});
  EXPECT_EQ(driver.home().read(".zuvo/skills/fix/SKILL.md"), "---\nname: fix\n---\nFix the failing test.");
}

TEST(Marketplaces, PluginsSharingTheFolderInstallOnlyTheSkillsTheyList) {
  Driver driver;
  // All three plugins have the same root, in which all four skills lie. The skills list of each is
  // what keeps it from installing the others' skills.
  auto folder = TempDir().file(".claude-plugin/marketplace.json", R"({"plugins": [
      {"name": "documents", "source": "./", "skills": ["./skills/xlsx", "./skills/docx"]},
      {"name": "slides", "source": "./", "skills": ["./skills/pptx"]},
      {"name": "art", "source": "./", "skills": ["./skills/canvas"]}]})");
  for (auto name : {"xlsx", "docx", "pptx", "canvas"}) {
    folder.file(fmt::format("skills/{}/SKILL.md", name), fmt::format("---\nname: {}\n---\nUse it.", name));
  }
  auto id = json::View(driver.ok("marketplace_add_disk", {{"path", folder.path()}}))["id"].text_or();
  auto install = [&](std::string_view slug) {
    auto detail = driver.ok("marketplace_plugin_detail", {{"sourceId", id}, {"slug", slug}});
    return driver.ok("marketplace_install", {{"marketplace", id}, {"plugin", detail}, {"scope", "user"}});
  };
  // The installed skills are expected in the order of the plugin's list, xlsx before docx.
  EXPECT_THAT(install("documents"), HasJson(R"({"installedSkills": ["xlsx", "docx"], "skipped": []})"));
  EXPECT_THAT(install("slides"), HasJson(R"({"installedSkills": ["pptx"], "skipped": []})"));
  EXPECT_THAT(install("art"), HasJson(R"({"installedSkills": ["canvas"], "skipped": []})"));
}

TEST(Marketplaces, AFailedRefreshLeavesThePreviousCopy) {
  auto folder = repository();
  must(os::run({.program = "tar", .args = {"czf", "archive", "top"}, .cwd = folder.path()}, Cancel()));
  auto archive = folder.read("archive");
  using Exchange = net::HttpExchange;
  // Each failure is the beginning of the expected message and a handler that provokes it. The
  // oversized body is (50 << 20) + 1 = 52,428,801 bytes, one more than 50 MiB.
  const std::vector<std::pair<std::string, net::HttpHandler>> failures{
      {"The download was interrupted.",
       [&](Exchange& exchange) {
         // The handler returns after 20 bytes without finishing the exchange, so the body breaks
         // off although the status was 200.
         exchange.begin(200, {});
         exchange.write(archive.substr(0, 20));
       }},
      {"That repository or branch was not found", [](Exchange& exchange) { exchange.respond(404); }},
      {"GitHub answered with an error: HTTP status client error (403 Forbidden) for url (https://",
       [](Exchange& exchange) { exchange.respond(403); }},
      {"That repository is too large to import.",
       [](Exchange& exchange) { exchange.respond(200, {}, std::string((50 << 20) + 1, 'x')); }},
      {"The download was not a readable archive: ",
       [](Exchange& exchange) { exchange.respond(200, {}, "text"); }},
  };
  // The test sets this while the server's handler reads it, hence the atomic. Null means that the
  // real archive is served. It points into failures, which is declared before the server and so
  // outlives it.
  std::atomic<const net::HttpHandler*> failure = nullptr;
  auto host = must(net::HttpServer::start([&](Exchange& exchange) {
    // The input acme/tools/tree/feature/x names the branch feature/x: everything after tree
    // belongs to it, slash included.
    EXPECT_EQ(exchange.path(), "/acme/tools/tar.gz/feature/x");
    if (const auto* handler = failure.load()) return (*handler)(exchange);
    exchange.respond(200, {}, archive);
  }));
  // The driver reaches this server as its proxy and accepts its certificate through SSL_CERT_FILE,
  // so it can ask for GitHub's real host name while the test answers.
  TlsServer github(host.port(), "DNS:codeload.github.com");
  Driver driver({.env = {{"https_proxy", github.proxy()}, {"SSL_CERT_FILE", github.authority_file()}}});

  auto added = driver.ok("marketplace_add_github", {{"input", "acme/tools/tree/feature/x"}});
  auto id = json::View(added)["id"].text_or();
  for (const auto& [message, handler] : failures) {
    failure = &handler;
    auto error = driver.error("marketplace_refresh", {{"sourceId", id}});
    EXPECT_THAT(json::View(error)["message"].text_or(), StartsWith(message));
    // After every failure the plugins of the first download must still be listed, with gone as
    // unavailable.
    EXPECT_THAT(driver.ok("marketplace_source_plugins", {{"sourceId", id}}),
                HasJson(R"({"name": "tools", "plugins": [{"slug": "lint"}], "unavailable": ["gone"]})"));
  }
  failure = nullptr;
  // With the archive served again, the refresh gives the same answer as the first import, the
  // source's id included.
  EXPECT_EQ(driver.ok("marketplace_refresh", {{"sourceId", id}}), added);
  // The success also clears the error of the failed attempts. The count is 1 because the
  // unavailable plugin is left out.
  EXPECT_THAT(driver.ok("marketplace_sources"), HasJson(R"([{"pluginCount": 1, "error": null}])"));
}

}  // namespace
}  // namespace zuvo::testing
