/*
 * Follows hooks from JSON text to the choice of what runs. The parsing tests build small documents
 * with file_with and parse, then look at fingerprints, problems and timeouts, while the matcher
 * test calls hook_matcher_compile directly. The last test writes files into a home and a project,
 * loads them, and checks selection, count and rows against one set of approvals.
 */
#include "base/crypto.h"
#include "base/text.h"
#include "project/instructions/hooks/hook_matcher.h"
#include "project/instructions/hooks/hook_selection.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::instructions {
namespace {

using namespace ::testing;
using testing::must;

// `items` goes in as raw JSON, so a test can pass several items with commas between them, or
// malformed ones. The doubled braces are how fmt writes a literal brace.
std::string file_with(std::string_view items, std::string_view matcher = "Bash") {
  return fmt::format(R"({{"hooks":{{"PreToolUse":[{{"matcher":"{}","hooks":[{}]}}]}}}})", matcher, items);
}

HookFile parse(std::string_view content) {
  return hooks_file_parse(protocol::HookSource::Project, "hooks.json", content);
}

TEST(HookFile, FingerprintFollowsWhatRunsAndNothingElse) {
  auto fingerprint = parse(file_with(R"({"command":"npm test"})")).fingerprint;
  // Spells out the hashed text in full, so a change of label, field order or layout fails here
  // before it invalidates stored approvals. The `2:30` is the default timeout, which the JSON
  // leaves out.
  EXPECT_EQ(fingerprint, sha256_hex("zuvo-hooks-v1\n10:PreToolUse\n4:Bash\n8:npm test\n2:30\n"));
  // Stating the default timeout, padding the command with spaces and adding a hook that is refused
  // all leave the fingerprint alone.
  EXPECT_EQ(parse(file_with(R"( {"timeout": 30, "command": " npm test "}, {"type":"x"} )")).fingerprint,
            fingerprint);
  EXPECT_NE(parse(file_with(R"({"command":"npm test!"})")).fingerprint, fingerprint);
}

TEST(HookFile, RefusesEachBadHookByItself) {
  std::vector<std::string> items = {"7", R"({"type":"prompt"})", R"({"command":"a\u0000"})",
                                    fmt::format(R"({{"command":"{}"}})", std::string(2'001, 'x'))};
  // Four bad items are filled up with 13 good ones. The 17th is over the limit of 16, so 12 load.
  items.resize(17, R"({"command":"ok"})");
  auto file = parse(file_with(text::join(items, ",")));
  std::vector<std::string> problems;
  for (const auto& hook : file.hooks) {
    if (hook.problem) problems.push_back(*hook.problem);
  }
  EXPECT_EQ(file.loaded_count(), 12u);
  EXPECT_THAT(problems,
              ElementsAre("the hook has no command", "hook type `prompt` is not supported; only `command` is",
                          "the command holds a NUL character", "the command is longer than 2000 characters",
                          "more than 16 hooks for PreToolUse; this one is not loaded"));
  // The last item is a good command, so only the matcher can be at fault.
  EXPECT_THAT(parse(file_with(items.back(), "[")).hooks.at(0).problem,
              Optional(StartsWith("bad matcher `[`: ")));
  // The problems follow the sorted keys, RunEnd before RunStart before `x`, and not the order in
  // the text.
  EXPECT_THAT(
      parse(R"({"hooks":{"x":[],"RunStart":[1,{}],"RunEnd":{}}})").problems,
      ElementsAre("`RunEnd` must be a list", "an entry under `RunStart` is not an object",
                  "an entry under `RunStart` has no `hooks` list", StartsWith("`x` is not a hook event")));
}

TEST(HookFile, KeepsTimeoutsInRange) {
  // The number of twenty digits is beyond 64 bits and still ends at 120. The last case closes
  // `timeoutSec` as a string and adds a second key, to show that `timeout` does not step in for an
  // unusable value.
  const std::pair<std::string, uint32_t> cases[] = {{"0", 1},   {"500", 120}, {"99999999999999999999", 120},
                                                    {"-5", 30}, {"12.5", 30}, {R"("60","timeout":45)", 30}};
  for (const auto& [written, seconds] : cases) {
    EXPECT_EQ(parse(file_with(R"({"timeoutSec":)" + written + "}")).hooks.at(0).timeout_sec, seconds)
        << written;
  }
}

TEST(HookMatcher, TakesGlobsBetweenBars) {
  auto matcher = must(hook_matcher_compile("Bash || mcp_*"));
  EXPECT_TRUE(matcher.matches("Bash") && matcher.matches("mcp_x"));
  EXPECT_FALSE(matcher.matches("Bash2"));
  for (auto any : {"", "|", "[|*"}) EXPECT_TRUE(must(hook_matcher_compile(any)).matches("x")) << any;
}

TEST(HookSelection, OthersHooksRunOnlyWhenTrustedAndApprovedAsTheyAre) {
  testing::InstructionFolders folders;
  // Five names but four files: the link is skipped. `big.json` is one byte over 64 KiB, so it
  // loads as a failed file.
  folders.home.file(".zuvo/hooks.json", file_with(R"({"command":"user"})"))
      .file(".zuvo/plugin-hooks/a.JSON", file_with(R"({"command":"plugin"})"))
      .file(".zuvo/plugin-hooks/big.json", std::string(65'537, ' '))
      .link(".zuvo/plugin-hooks/link.json", "a.JSON");
  folders.project.file(".zuvo/hooks.json", file_with(R"({"command":"project"})"));
  auto files = hooks_load(folders.sources);
  ASSERT_THAT(files, SizeIs(4));
  // Index 1 is the project's file, approved with other contents, and index 2 is the plugin
  // `a.JSON`, approved as it stands. A path not listed here gets an empty optional from the
  // lookup.
  std::map<Path, std::optional<std::string>> stored{{files[1].path, "old"},
                                                    {files[2].path, files[2].fingerprint}};
  auto approvals = [&](const Path& file) { return stored[file]; };

  auto runs = [](std::string command) { return Field(&RunnableHook::command, command); };
  EXPECT_THAT(hooks_select_runnable(files, true, approvals), ElementsAre(runs("user"), runs("plugin")));
  EXPECT_THAT(hooks_select_runnable(files, false, approvals), ElementsAre(runs("user")));
  EXPECT_EQ(hooks_count_unapproved(files, true, approvals), 1u);
  // Without trust an approval would not be enough, so nothing is waiting for one.
  EXPECT_EQ(hooks_count_unapproved(files, false, approvals), 0u);

  std::vector<std::string> rows;
  for (const auto& row : hooks_view_list(files, true, approvals)) {
    EXPECT_THAT(row.id, MatchesRegex("[0-9a-f]{16}"));
    rows.push_back(fmt::format("{}{}", row.error.value_or(std::string(json::name_of(row.status))),
                               row.changed ? ", changed" : ""));
  }
  // The oversized file has no hooks and shows up through its problem row alone.
  EXPECT_THAT(rows, ElementsAre("active", "needs_trust, changed", "active",
                                "the file is larger than 64 KiB, so none of it is loaded"));
}

}  // namespace
}  // namespace zuvo::instructions
