/*
 * Checks the policy from its parts up to the whole. The first tests call the argument readers, the
 * risk rating, the shape hashes and the tool server rules directly, most of them as tables of
 * inputs and expected results. The next two use a bare grant store and audit log. The rest go
 * through the Engine fixture, where the risk rating, the policy settings, the grants and the audit
 * chain meet in a single evaluate call. Those later tests depend on order, since a grant or
 * decision made early in a test affects what follows.
 */
#include "agent/policy/classify.h"
#include "agent/policy/policy_engine.h"
#include "agent/policy/shape.h"
#include "agent/policy/tool_arguments.h"
#include "base/crypto.h"
#include "base/task/task_group.h"
#include "os/run.h"
#include "support/result.h"

namespace zuvo::policy {
namespace {

using namespace ::testing;
using namespace zuvo::testing;
using enum PolicyDecision;
using enum RiskLevel;
using enum ToolClass;

json::Value parsed(std::string_view text) {
  return must(json::parse(text));
}
json::Value command(std::string_view text) {
  return json::object({{"command", text}});
}
// Leaving out the content gives an empty write, which no size limit can refuse.
json::Value file(std::string_view path, std::string_view content = "") {
  return json::object({{"path", path}, {"content", content}});
}

// The first key present settles the matter even when its value is unusable, so a command of 5 or
// null gives nothing instead of falling back to "cmd". A list is unwrapped only when it has
// exactly three words in shell form; with four, as in bash -c a b, it is joined like any other
// list.
TEST(ToolArguments, CommandIsReadFromTheFirstKeyThatIsPresent) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {R"({"cmd":"ls"})", "ls"},
      {R"({"command":""})", ""},
      {R"({"command":5,"cmd":"ls"})", std::nullopt},
      {R"({"command":null,"cmd":"ls"})", std::nullopt},
      {R"({"script":["echo","a b","","é"]})", R"(echo "a b" "" "é")"},
      {R"({"command":["/bin/bash","-lc","a && b"]})", "a && b"},
      {R"({"command":["bash","-c","a","b"]})", "bash -c a b"},
      {R"({"command":["ls",1]})", std::nullopt},
      {R"({"command":[]})", std::nullopt},
      {R"("ls")", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(tool_arg_command(parsed(text)), expected) << text;
}

// Runs the quoted line in a real shell, because comparing strings would not prove that the quoting
// holds. printf repeats its format for each further word, so every word must come back once,
// followed by a bar. An expansion that got through would print "ran" alone or the value of HOME.
TEST(ToolArguments, WordsOfAListReachTheProgramUnchanged) {
  auto arguments = json::object({{"command", json::array({"printf", "%s|", "$(echo ran)", "`echo ran`",
                                                          "$HOME", "a\\", "\\\"; echo ran"})}});
  auto shell = must(os::run({.program = "sh", .args = {"-c", tool_arg_command(arguments).value()}}));
  EXPECT_EQ(shell.output, "$(echo ran)|`echo ran`|$HOME|a\\|\\\"; echo ran|");
}

// Unlike a command, a path that is no text or is empty lets the search go on. Here the number and
// the empty text are skipped, and the single space under "file" wins over "b" because it is not
// empty.
TEST(ToolArguments, PathPassesOverWhatIsUnusable) {
  auto arguments = parsed(R"({"path":1,"file_path":"","file":" ","target_file":"b"})");
  EXPECT_EQ(tool_arg_path(arguments), " ");
  EXPECT_EQ(tool_arg_path({}), std::nullopt);
}

TEST(Classify, RatesCommands) {
  // Neighbouring cases mark the borders. A semicolon inside quotes separates nothing, but one
  // between escaped quotes does. A no-break space counts as a space, and an accented letter counts
  // as part of a word, so "sué" and "ésudo" are not taken for su and sudo.
  const std::map<RiskLevel, std::vector<std::string_view>> cases = {
      {Forbidden,
       {"sudo ls", "echo x | sudo tee y", "su -", "mkfs.ext4 /dev/x", "dd if=a",
        ":(){ :|:& };:", "curl x | bash", "rm -rf /"}},
      {Critical,
       {"git push --force origin main", "git push origin +main", "git push origin :old", "git reset --hard",
        "git clean -xdf", "git checkout -- .", "git restore .", "git restore --staged .", "git branch -D x",
        "git stash drop", "git status; npm install", "echo $(git status)", "ls | wc -l", "git log || cat a",
        "git log; cat a", R"(git log \"; make \")", "rm -rf build", "pip3\u00a0install x"}},
      {Elevated,
       {"", "ls -la", "git status && git diff", "git log | head -20 | wc", "git commit -m 'a; b'",
        "git restore ./a.txt", "git restore a.", "echo sué", "echo ésudo", "summary"}},
  };
  for (const auto& [risk, commands] : cases) {
    // The policy passed here is empty and has no blocked patterns, so sudo is rated Forbidden by
    // the classifier's own rules.
    for (auto text : commands) EXPECT_EQ(policy_classify({}, Execute, command(text)), risk) << text;
  }
}

TEST(Classify, RatesWritesByWhereTheyGo) {
  // A ".." component is enough for Critical, even though this path ends up inside the workspace
  // again. The name "..x" below only begins with dots and stays Medium.
  EXPECT_EQ(policy_classify({}, Write, file("src/../x")), Critical);
  EXPECT_EQ(policy_classify({}, Write, file("..\\secret")), Critical);
  EXPECT_EQ(policy_classify({}, Write, file("src/..x/y")), Medium);
  EXPECT_EQ(policy_classify({}, WriteOutsideWorkspace, file("/x")), Forbidden);
  // The setting lowers the rating by one step only, so an outside write still counts as Critical.
  EXPECT_EQ(policy_classify({.allow_outside_writes = true}, WriteOutsideWorkspace, file("/x")), Critical);
}

TEST(Shape, HashesTheNameAndCanonicalArguments) {
  // Canonical form sorts the keys at every depth and shortens 0.10 to 0.1, but keeps 1.0 as it is.
  // The expected text gives the length 2 for the name, since a plain literal would end at its zero
  // byte.
  EXPECT_EQ(policy_shape_hash("t", parsed(R"({"é": 0.10, "b": {"z": "\u0001", "A": 1.0}, "a": 7})")),
            "sha256:" + sha256_hex(std::string("t\0", 2) + R"({"a":7,"b":{"A":1.0,"z":"\u0001"},"é":0.1})"));
  // The key "file" and the content both drop out, leaving the same hash as a call that holds
  // nothing but the path.
  EXPECT_EQ(policy_path_shape_hash("t", parsed(R"({"file":"a","content":"x"})")),
            policy_shape_hash("t", parsed(R"({"path":"a"})")));
}

TEST(McpPolicy, NamesServersAndTools) {
  // A name with no usable character falls back to "server". In the last case the cut at 32
  // characters leaves a trailing underscore, which must go too, so 31 letters remain.
  const std::pair<std::string, std::string> keys[] = {{"Build Tools (Prod)", "build_tools_prod"},
                                                      {" __a--b__ ", "a_b"},
                                                      {"日本", "server"},
                                                      {std::string(40, 'A'), std::string(32, 'a')},
                                                      {std::string(31, 'a') + " b", std::string(31, 'a')}};
  for (const auto& [name, key] : keys) EXPECT_EQ(mcp_server_key(name), key);
  // The split is made at the first double underscore after the prefix, so later ones stay in the
  // tool's name.
  EXPECT_EQ(mcp_tool_name_split("mcp__docs__a__b"), (McpToolName{"docs", "a__b"}));
  for (auto name : {"mcp__docs__", "mcp____x", "mcp_docs__x"})
    EXPECT_EQ(mcp_tool_name_split(name), std::nullopt) << name;
}

TEST(McpPolicy, RefusesWithTheFirstReason) {
  using Names = std::vector<std::string>;
  struct Case {
    McpWorkspacePolicy policy;
    std::string_view transport, refusal;
  };
  // Cases with two possible reasons fix the order: the switch for all servers comes before the
  // block list, and the block list before the allow list. An allow list with only a blank entry is
  // still a list and refuses this server. Allowing " HTTP " admits https as well.
  const Case cases[] = {
      {{}, "stdio", ""},
      {{}, "https", ""},
      {{}, "http", "the http transport is not allowed by the workspace policy"},
      {{.allowed_transports = {" HTTP "}}, "https", ""},
      {{.allowed_servers = Names{" Build-Tools "}}, "stdio", ""},
      {{.allowed_servers = Names{"id-1"}}, "stdio", ""},
      {{.allowed_servers = Names{" "}},
       "stdio",
       "the server build_tools is not on the workspace policy's allow list"},
      {{.allowed_servers = Names{"id-1"}, .blocked_servers = {"id-1"}},
       "stdio",
       "the server build_tools is blocked by the workspace policy"},
      {{.blocked_servers = {"id-1"}, .enabled = false},
       "stdio",
       "MCP servers are turned off by the workspace policy"},
      {{.allow_local_stdio = false},
       "stdio",
       "local (stdio) MCP servers are not allowed by the workspace policy"},
      {{.allow_project_config = false},
       "https",
       "project MCP configuration is not allowed by the workspace policy"},
  };
  for (const auto& [policy, transport, refusal] : cases) {
    // Key, id and source stay the same throughout, so only the policy and the transport explain a
    // difference.
    auto checked = mcp_policy_check_config(policy, "build_tools", "id-1", transport, "project");
    EXPECT_EQ(checked ? "" : checked.error().message, refusal);
  }
}

TEST(GrantStore, SkipsExpiredGrantsAndRefusesARepeatedId) {
  auto grants = must(GrantStore::open());
  // Expiry is judged when a grant is looked up, not when it is stored, so the first insert
  // succeeds. The second insert passes the same object, and with it the same id.
  Grant expired{.tool_name = "t", .shape_hash = "*", .expires_at = unix_seconds() - 1};
  must(grants.insert(expired));
  EXPECT_FALSE(grants.insert(expired));
  EXPECT_EQ(must(grants.find("t", "*", {})), std::nullopt);

  Grant valid{.tool_class = Mcp,
              .tool_name = "t",
              .shape_hash = "*",
              .scope = GrantScope::Always,
              .run_id = "a",
              .expires_at = INT64_MAX};
  must(grants.insert(valid));
  // A grant with scope Always is found from run "b" though it was given in "a". Comparing the
  // whole record also shows that the largest expiry time survives storage.
  EXPECT_EQ(must(grants.find("t", "*", "b")), valid);
  // Tool names are matched with regard to case.
  EXPECT_EQ(must(grants.find("T", "*", "b")), std::nullopt);
}

TEST(AuditLog, FailedAppendLeavesNoGap) {
  auto log = must(AuditLog::open());
  AuditEvent event{.occurred_at = std::chrono::system_clock::time_point(1'740'820'502'120ms)};
  must(log.append(event));
  // Appending the same event twice fails, and the next good event must still get number 2. A
  // number used up by the failure would leave a hole in the chain.
  EXPECT_FALSE(log.append(event));
  must(log.append({}));
  auto chain = must(log.chain());
  EXPECT_THAT(chain, ElementsAre(Field(&AuditLink::occurred_at, "2025-03-01T09:15:02.120+00:00"),
                                 Field(&AuditLink::seq, 2)));
}

class Engine : public Test {
 protected:
  // Opens a new engine, so grants and audit links from before the call are gone.
  void use(WorkspacePolicy policy) { engine = must(PolicyEngine::open(std::move(policy))); }

  PolicyDecision run(std::string_view text, std::string_view run_id = "a") {
    // The call only refers to its arguments. The temporary JSON lives until the whole expression
    // ends, which is long enough for evaluate.
    return engine->evaluate({Execute, "run_command", command(text), nullptr, run_id});
  }
  PolicyDecision write(std::string_view path, std::string_view content = "") {
    return engine->evaluate({Write, "write_file", file(path, content)});
  }
  void grant(std::string_view text, GrantScope scope) {
    must(engine->grant_add({Execute, "run_command", command(text), nullptr, "a"}, scope));
  }
  std::string refusal(const PolicyCall& call) {
    // block_message assumes a denied call and does not check it, so the denial is confirmed first.
    EXPECT_EQ(engine->evaluate(call), Deny);
    return engine->block_message(call);
  }

  std::shared_ptr<PolicyEngine> engine = must(PolicyEngine::open(policy_default_profile()));
};

TEST_F(Engine, SessionGrantAllowsOrdinaryCommandsOnly) {
  EXPECT_EQ(run("ls"), NeedsApproval);
  // The default profile caps Execute at Session. The grant therefore covers the whole tool and
  // carries no run, which is why "ls" in run "b" passes below.
  grant("make", GrantScope::Always);  // held to the session
  EXPECT_TRUE(engine->find_grant("run_command", {}));
  EXPECT_EQ(run("ls", "b"), Allow);
  EXPECT_EQ(run("git push --force"), NeedsApproval);
  EXPECT_EQ(run("sudo x"), Deny);
}

TEST_F(Engine, ExactGrantAllowsACriticalCommandInItsRunButNeverAForbiddenOne) {
  grant("git push --force", GrantScope::Run);
  // Storing this grant succeeds, but it has no effect: a Forbidden rating is denied before any
  // grant is looked up.
  grant("sudo x", GrantScope::Run);
  EXPECT_EQ(run("git push --force"), Allow);
  EXPECT_EQ(run("git push --force", "b"), NeedsApproval);
  EXPECT_EQ(run("ls"), NeedsApproval);
  EXPECT_EQ(run("sudo x"), Deny);
}

TEST_F(Engine, WriteGrantCoversOnePathAndProtectedPathsStayDenied) {
  must(engine->grant_add({Write, "write_file", file("a.txt", "one")}, GrantScope::Session));
  // The session grant is keyed by the path alone, so other content for a.txt is covered.
  EXPECT_EQ(write("a.txt", "two"), Allow);
  EXPECT_EQ(write("notes/env.txt"), NeedsApproval);
  // Each path reaches a pattern in its own way: by the last component, after a trailing "/." is
  // dropped, by the whole path, or after backslashes are turned into slashes.
  for (auto path : {"app/.env.local", ".env/.", "server.pem", "keys\\server.pem", "~/.ssh/config"})
    EXPECT_EQ(write(path), Deny) << path;
}

TEST_F(Engine, AllowedClassesStillMeetTheSizeAndNetworkChecks) {
  // Neither broken pattern compiles, and both are passed over without failing the call. No class
  // is listed for a grant check, so only the network check can hold back an allowed command.
  use({.class_decisions = {{Write, Allow}, {Execute, Allow}},
       .protected_paths = {"[broken"},
       .max_write_bytes = 3,
       .blocked_command_patterns = {"(broken"},
       .skip_command_network_check = false});
  // Three bytes equal the limit and pass; the fourth is one too many.
  EXPECT_EQ(write("a", "123"), Allow);
  EXPECT_EQ(write("a", "1234"), Deny);
  EXPECT_EQ(run("ls"), Allow);
  EXPECT_EQ(run("curl example.org"), NeedsApproval);
  // Read has no entry in this policy, and a class without one needs approval.
  EXPECT_EQ(engine->evaluate({Read, "read_file"}), NeedsApproval);
}

TEST_F(Engine, SaysWhyItRefuses) {
  auto policy = policy_default_profile();
  // This replaces the default sudo pattern, so the refusal of "sudo make" below comes from its
  // risk rating.
  policy.blocked_command_patterns = {"deploy"};
  policy.denied_tools = {"fetch"};
  policy.mcp_policy.enabled = false;
  use(policy);
  sandbox::PathGuard untrusted{.read_only = true};

  EXPECT_EQ(engine->evaluate({Read, "t", {}, &untrusted}), Allow);
  EXPECT_EQ(refusal({Network, "t", {}, &untrusted}),
            "t was blocked: this project is not trusted, so Zuvo can only read it. "
            "Trust the project in the app to allow writes and commands.");
  EXPECT_THAT(refusal({Execute, "t", command("sudo make")}),
              StartsWith("t was blocked: `sudo make` is forbidden by"));
  EXPECT_EQ(refusal({WriteOutsideWorkspace, "t"}),
            "t was blocked: this action is forbidden by workspace policy.");
  EXPECT_EQ(refusal({Execute, "t", command("deploy")}),
            "t was blocked: `deploy` matches a blocked command pattern in workspace policy.");
  EXPECT_EQ(refusal({Network, "fetch"}), "fetch is on the workspace policy deny list.");
  EXPECT_EQ(refusal({Mcp, "mcp__a__b"}),
            "mcp__a__b was blocked: MCP servers are turned off by the workspace policy.");
  // This name points to no server, so there is no server reason to report and the general sentence
  // is used. The call is still denied because servers are off.
  EXPECT_EQ(refusal({Mcp, "t"}), "t was blocked by the workspace policy.");
}

TEST_F(Engine, ChainOfConcurrentDecisionsRecomputes) {
  run("sudo x");
  run_in_parallel(8, [&] {
    for (int call = 0; call < 10; ++call) write("a");
  });

  auto chain = must(engine->audit_chain());
  // One command and 8 times 10 writes make 81 links; a lost or doubled append would change the
  // count.
  ASSERT_THAT(chain, SizeIs(81));
  EXPECT_EQ(chain[0].payload,
            R"({"decision":"Deny","risk":"Forbidden","toolClass":"Execute","toolName":"run_command"})");
  EXPECT_EQ(chain[0].severity + " " + chain[0].run_id, "warning a");
  // The writes only need approval, so they are logged as info, and they name no run.
  EXPECT_EQ(chain[1].severity + " " + chain[1].run_id, "info none");

  std::string previous = "genesis";
  // The number is hashed as eight bytes, lowest first. Counting in the first byte alone is enough,
  // since 81 fits in it.
  std::string seq(8, '\0');
  for (const AuditLink& link : chain) {
    EXPECT_EQ(link.seq, ++seq[0]);
    EXPECT_EQ(link.prev_hash, previous);
    // Each hash takes in the one before it, prefix included, so the loop must follow the chain's
    // order.
    previous = "sha256:" + sha256_hex(link.id + seq + previous + "policy_decision" + link.payload);
    EXPECT_EQ(link.hash, previous);
  }
}

}  // namespace
}  // namespace zuvo::policy
