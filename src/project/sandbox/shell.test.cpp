/*
 * Checks which shell a terminal gets, which variables reach a child process, which names count as
 * secret and how the capabilities write their time. The shell test points PATH and SHELL at a
 * folder of its own, whereas the environment tests hand in a made-up set of variables.
 */
#include "project/sandbox/shell.h"

#include "project/sandbox/capabilities.h"
#include "project/sandbox/child_environment.h"
#include "support/result.h"
#include "support/scoped_env.h"

namespace zuvo::sandbox {
namespace {

using namespace zuvo::testing;

TEST(Shell, FallsBackFromTheUsersOwnToBashToSh) {
  auto bin = TempDir().script("fish", "").script("bash", "").script("sh", "");
  ScopedEnv path("PATH", bin.path().string());
  ScopedEnv own("SHELL", (bin / "fish").string());
  // ShellSpec compares its notice too, so leaving it out here also checks that none is given.
  EXPECT_EQ(must(pty_shell_command({}, "a; b")), (ShellSpec{bin / "fish", {"-c", "a; b"}}));
  // Each removal takes away the shell just chosen, so the steps must keep this order to reach the
  // next candidate.
  bin.remove("fish");
  EXPECT_EQ(must(shell_resolve({})), ShellSpec{bin / "bash"});
  bin.remove("bash");
  EXPECT_EQ(must(shell_resolve({})), (ShellSpec{bin / "sh", {}, "bash was not found; falling back to sh"}));
  // The folder on PATH still holds sh, yet this fails, because a requested shell is a path and is
  // not looked up by name.
  EXPECT_THAT(shell_resolve("sh"), FailsWith("requested shell sh does not exist or is not executable"));
  bin.remove("sh");
  EXPECT_THAT(shell_resolve({}), FailsWith("no usable shell found ($SHELL, bash, sh all unavailable)"));
}

TEST(ChildEnvironment, PassesOnlyNamedVariablesAndNoSecret) {
  // The lower-case "home" shows that case matters, and LC_api_key that an allowed prefix does not
  // let a secret-looking name through.
  os::Environment own{{"HOME", "/h"},          {"home", "x"},           {"LC_TIME", "C"},
                      {"LC_api_key", "x"},     {"XDG_DATA_HOME", "/d"}, {"XDG_SEAT", "s"},
                      {"XDG_SESSION_ID", "x"}, {"DISPLAY", ":0"},       {"GITHUB_TOKEN", "x"},
                      {"XAUTHORITY", "x"},     {"TERM", "dumb"},        {"TZ", "\xFF"}};
  // PATH is set even though the input has none, and is then empty.
  EXPECT_EQ(sandbox_minimal_env(own),
            (os::Environment{{"HOME", "/h"}, {"LC_TIME", "C"}, {"XDG_DATA_HOME", "/d"}, {"PATH", ""}}));
  // TERM is replaced, not passed on: "dumb" becomes "xterm-256color". TZ keeps its byte that is
  // not UTF-8.
  EXPECT_EQ(pty_child_env("/work", "1.2", own), (os::Environment{{"HOME", "/h"},
                                                                 {"LC_TIME", "C"},
                                                                 {"XDG_DATA_HOME", "/d"},
                                                                 {"XDG_SEAT", "s"},
                                                                 {"DISPLAY", ":0"},
                                                                 {"TZ", "\xFF"},
                                                                 {"TERM", "xterm-256color"},
                                                                 {"COLORTERM", "truecolor"},
                                                                 {"TERM_PROGRAM", "Zuvo"},
                                                                 {"TERM_PROGRAM_VERSION", "1.2"},
                                                                 {"PWD", "/work"},
                                                                 {"PROMPT_EOL_MARK", ""}}));
}

TEST(ChildEnvironment, ANameLooksSecretByItsAsciiLettersAlone) {
  // A telling part inside a longer word is enough, as in KEYBOARD_LAYOUT and AUTHOR.
  for (auto name : {"GITHUB_TOKEN", "github_token", "MY_API_KEY", "KEYBOARD_LAYOUT", "AUTHOR", "SESSIONNAME",
                    "AWS_REGION", "AZURE_TENANT", "GCP_PROJECT", "GOOGLE_CLOUD_PROJECT", "OPENAI_BASE_URL",
                    "ANTHROPIC_BASE_URL", "ZUVO_ANYTHING", "\u00E9_token"})
    EXPECT_TRUE(env_name_is_secret(name)) << name;
  // A bare prefix is not enough: AZURE passes where AZURE_TENANT does not. Folding the sharp s to
  // "ss" would wrongly turn that name into "password".
  for (auto name : {"PATH", "HOME", "GOOGLE", "AZURE", "AWS", "", "pa\u00DFword", "k\u00E9y"})
    EXPECT_FALSE(env_name_is_secret(name)) << name;
}

TEST(Capabilities, TheTimeHasOnlyTheDigitsThatItNeeds) {
  auto at = [](Duration offset) {
    return sandbox_capabilities(std::chrono::system_clock::time_point(offset));
  };
  // The fraction has no digits, three or six: 100 ms gives ".100" and 20 µs needs ".000020".
  EXPECT_EQ(at(1s).generated_at, "1970-01-01T00:00:01+00:00");
  EXPECT_EQ(at(100ms).generated_at, "1970-01-01T00:00:00.100+00:00");
  EXPECT_EQ(at(20us).generated_at, "1970-01-01T00:00:00.000020+00:00");
}

}  // namespace
}  // namespace zuvo::sandbox
