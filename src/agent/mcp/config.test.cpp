/*
 * Checks the rules for tool servers from configuration to result: addresses, validation,
 * fingerprints, secrets, project files, tool names, schemas and results. Several tests run a table
 * of inputs against exact texts, so a changed message or order of checks shows up here. Only the
 * project file test sets up files, in temporary projects.
 */
#include "agent/mcp/config_check.h"
#include "agent/mcp/project_file.h"
#include "agent/mcp/rpc.h"
#include "agent/mcp/server_tools.h"
#include "base/crypto.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::mcp {
namespace {

using namespace testing;
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ServerAddress, IsHttpsOrThisMachineAndCarriesNoCredential) {
  // What the check admits, the workspace policy admits wherever it admits https.
  auto policy_transport = [](std::string url) {
    return mcp_policy_transport({.transport = McpTransport::Http, .url = std::move(url)});
  };
  for (auto url : {"https://a.test/mcp?page=token", "HTTP://LOCALHOST:3000/mcp", "http://127.1/",
                   " http://[::1]:9/ ", "http://[0:0:0:0:0:0:0:1]/"}) {
    EXPECT_TRUE(mcp_url_check(url)) << url;
    EXPECT_EQ(policy_transport(url), "https") << url;
  }
  // Among these are lookalikes: `localhost` before an `@` is a user name, and a backslash ends the
  // host as a slash does, so both lead to `a.test`. The IPv4 address mapped into IPv6 is not one
  // of the loopback hosts either.
  for (auto url : {"http://127.0.0.2/", "http://localhost.a.test/", "http://127.0.0.1.a.test/",
                   "http://localhost@a.test/", "http://a.test\\@localhost/", "http://[::ffff:127.0.0.1]/",
                   "http://a.test/", "not a url"})
    EXPECT_EQ(policy_transport(url), "http") << url;
  // The first broken rule is the one reported: the address with `:pw@` also has a `token` in its
  // query, but the password is found first. `API%5FKey` shows that names are decoded and lowered
  // before the search for `key`.
  for (auto [url, problem] : std::initializer_list<std::pair<const char*, const char*>>{
           {"", "is not valid"},
           {"mailto:x", "has no host"},
           {"https://:pw@a.test/?token=1", "user name or password"},
           {"https://a.test/?API%5FKey=1", "credential in its query"},
           {"http://127.0.0.2/", "must use https"},
           {"http://localhost.a.test/", "must use https"},
           {"ws://localhost/", "must start with https://"},
       })
    EXPECT_THAT(mcp_url_check(url), FailsWith(HasSubstr(problem))) << url;
}

TEST(ServerConfig, ReportsTheFirstRuleThatIsBroken) {
  constexpr auto http = McpTransport::Http;
  // The second row breaks two rules, and the NUL wins because the values of all entries are
  // checked before any name. The `s` suffix matters, as a plain `"\0"` would be read as an empty
  // string.
  for (const auto& [config, problem] : std::initializer_list<std::pair<McpServerConfig, const char*>>{
           {{.name = "a\tb"}, "the name must be 1 to 64 characters without control characters"},
           {{.name = "a", .env = {{"1A", "x"}, {"B", "\0"s}}}, "the value of B contains a NUL character"},
           {{.name = "a", .env = {{"1A", "x"}}}, "1A is not a valid environment variable name"},
           {{.name = "a", .headers = {{"X Y", "x"}}}, "X Y is not a valid header name"},
           {{.name = "a", .headers = {{"X", "x\r"}}}, "the value of header X contains a line break"},
           {{.name = "a", .command = "  "}, "a local server needs a command"},
           {{.name = "a", .command = "x", .args = {"\0"s}}, "an argument contains a NUL character"},
           {{.name = "a", .command = "x", .url = ""}, "a local server has no URL or headers"},
           {{.name = "a", .transport = http, .env = {{"A", std::nullopt}}},
            "a remote server has no command, arguments or environment"},
       })
    EXPECT_THAT(mcp_server_config_validate(config), FailsWith(problem));
}

// Stored trust decisions depend on this exact text.
TEST(ServerConfig, TheFingerprintCoversWhatRunsAndNoSecret) {
  McpServerConfig config{.name = "any",
                         .command = "npx",
                         .args = {"-y", "srv"},
                         .env = {{"MODE", "dev"}, {"API_KEY", std::nullopt}}};
  // `API_KEY` comes before `MODE` although it is listed second, because the entries are a sorted
  // map. Its value line holds `S` alone, so a changed secret leaves the fingerprint as it was.
  EXPECT_EQ(mcp_server_fingerprint(config),
            sha256_hex("v=1:1\ntransport=5:stdio\ncommand=3:npx\narg=2:-y\narg=3:srv\nurl=0:\n"
                       "env=7:API_KEY\nenvv=1:S\nenv=4:MODE\nenvv=4:Ldev\n"));
  // Only the first secret is taken: `MODE` has a plain value, and there is no header named
  // `API_KEY`.
  auto resolved = mcp_config_apply_secrets(
      config, {{"env", "API_KEY", "hush"}, {"env", "MODE", "ignored"}, {"header", "API_KEY", "ignored"}});
  EXPECT_EQ(resolved.env(), (NamedValues{{"API_KEY", "hush"}, {"MODE", "dev"}}));

  McpTrustRecord record{.fingerprint = "before", .decision = protocol::McpTrustDecision::AllowTools};
  EXPECT_THAT(mcp_trust_state("after", record), HasJson(R"({"decision": "untrusted", "changed": true})"));
}

TEST(Secrets, NoPartOfOneSurvivesMaskingOrACut) {
  // The three-letter value is left alone, while the eight-letter one is masked whole: had `abcd`
  // been replaced first, `efgh` would remain.
  EXPECT_EQ(redact_secrets("abc abcd abcdefgh", {"abc", "abcd", "abcdefgh"}), "abc *** ***");
  // The message is 307 characters long, with the secret in the last 12. Masking must come before
  // any shortening, because a piece of a secret no longer matches it. The reply has no code, and
  // -32000 is expected in its place.
  std::string start(295, 'x');
  auto reply = json::object({{"error", json::object({{"message", start + "secret-value"}})}});
  EXPECT_THAT(rpc_reply_result(reply, {"secret-value"}),
              FailsWith("the server returned an error (-32000): " + start + "***"));
}

TEST(ProjectFile, GivesTheUsableServersAndAProblemForEachOther) {
  // `My Server!` stays usable although the number among its arguments, the numeric `B` and the
  // headers are dropped. An entry with both a command and an address is refused as a whole.
  auto project = TempProject().file(".mcp.json", R"({"mcpServers": {
      "My Server!": {"command": "npx", "args": ["a", 1, "b"], "env": {"A": "1", "B": 2}, "headers": {"X": "y"}},
      "both": {"command": "x", "url": "https://a.test"}, "old": {"type": "sse"}, "odd": 3,
      "remote": {"type": "streamable-http", "url": "https://a.test"}}})");
  auto found = mcp_project_config_read({.root = project.path(), .untrusted = false});
  ASSERT_EQ(found.servers.size(), 2);
  EXPECT_EQ(found.servers[0],
            (McpServerConfig{
                .id = "project:" + sha256_hex(project.path().string()).substr(0, 12) + ":my_server",
                .name = "My Server!",
                .command = "npx",
                .args = {"a", "b"},
                .env = {{"A", "1"}},
                .scope = McpScope::Project,
            }));
  EXPECT_THAT(found.problems,
              ElementsAre("both: invalid server configuration: a local server has no URL or headers",
                          "odd: needs either a command or an http url",
                          "old: the legacy SSE transport is not supported"));

  EXPECT_TRUE(mcp_project_config_read({.root = project.path(), .untrusted = true}).servers.empty());
  // A link to a file that is accepted directly gives no servers.
  auto linked = TempProject().link(".mcp.json", project / ".mcp.json");
  EXPECT_TRUE(mcp_project_config_read({.root = linked.path(), .untrusted = false}).servers.empty());
}

TEST(ToolNames, AreSafeShortAndUniqueWithinARun) {
  std::set<std::string> taken;
  auto digest = [](std::string_view name) { return sha256_hex(name).substr(0, 6); };
  std::string long_name(70, 'n');
  // A suffix is added to the name that clashed, hence `find_it_2_3`. A name that had to be altered
  // carries six digits of a digest of the original, so two that look alike afterwards stay apart.
  // For the long one, 13 bytes of prefix, 44 letters, an underscore and 6 digits make 64.
  for (const auto& [listed, exposed] : std::initializer_list<std::pair<std::string, std::string>>{
           {"find_it", "find_it"},
           {"find_it", "find_it_2"},
           {"find_it", "find_it_2_3"},
           {"findéit", "find_it_" + digest("findéit")},
           {long_name, std::string(44, 'n') + "_" + digest(long_name)},
       })
    EXPECT_EQ(mcp_tool_name("github", listed, taken), "mcp__github__" + exposed);
}

TEST(ToolSchema, IsClippedOrReplacedWhenUnusable) {
  EXPECT_THAT(mcp_input_schema(R"({"type": "array"})"_json),
              IsJson(R"({"type": "object", "additionalProperties": true})"));
  EXPECT_THAT(mcp_input_schema(R"({"type": "object", "anyOf": [{"description": " a\n\u0007b "}]})"_json),
              IsJson(R"({"type": "object", "anyOf": [{"description": "a b"}]})"));
}

TEST(ToolResult, IsItsTextsOrElseItsStructuredContent) {
  auto mixed = R"({"isError": true, "structuredContent": 1,
                   "content": [{"type": "text", "text": "a"}, {"type": "image"}, {"type": "text"}]})"_json;
  // The content decides when it has something to show: the image leaves a note, the entry without
  // text vanishes, and the structured value is ignored.
  EXPECT_EQ(mcp_result_text(mixed), (McpResultText{"a\n[image/resource omitted]", true}));
  auto structured = R"({"content": [], "structuredContent": {"b": 1, "a": 2.0}, "isError": "true"})"_json;
  // `isError` counts only as a real boolean, so the string `"true"` is no error.
  EXPECT_EQ(mcp_result_text(structured), (McpResultText{R"({"a":2.0,"b":1})", false}));
}

}  // namespace
}  // namespace zuvo::mcp
