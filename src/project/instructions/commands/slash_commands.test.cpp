/*
 * Checks how commands are listed, read and expanded, using files that each test writes into a
 * project and a home folder. The fixture's `sources` describes those folders, and two tests turn
 * off trust halfway and ask again, which works because loading keeps nothing from the earlier
 * call. Whole prompts and notes are compared where the exact text matters.
 */
#include "project/instructions/commands/slash_commands.h"

#include "project/instructions/run_instructions.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::instructions {
namespace {

using namespace ::testing;
using testing::FailsWith;
using testing::must;

struct SlashCommands : Test, testing::InstructionFolders {
  // One "name status" row for each entry in loading order, so a comparison with ElementsAre checks
  // the order as well.
  std::vector<std::string> listed() {
    std::vector<std::string> rows;
    for (const auto& entry : commands_load(sources)) {
      rows.push_back(fmt::format("{} {}", entry.name, json::name_of(entry.status)));
    }
    return rows;
  }
};

TEST_F(SlashCommands, ExpandArgumentsAndProjectFilesButNothingInsideThem) {
  // The file ../x does exist, so its refusal below comes from the path and not from a missing
  // file. The $1 in README.md must come through the paste unchanged.
  project.file("README.md", "Costs $1").file("../x", "Secret");
  // There are two words, so $3 vanishes, and $0 is no placeholder. The second word is itself "$1"
  // and must not be expanded again.
  project.file(".claude/commands/db/migrate.md",
               "---\ndescription: d\n---\nMigrate $1 to $2$3, not $0 (@README.md).\n"
               "See @../x, me@a.md and @team\n```\n@README.md $ARGUMENTS\n```\n");
  auto command = must(command_invocation_prompt(sources, "db:migrate", " 'two words' \"$1\" "));
  EXPECT_EQ(command.prompt,
            "The user ran the command /db:migrate 'two words' \"$1\". Carry it out as the request for this "
            "turn.\n\n<command name=\"db:migrate\">\n"
            "Migrate two words to $1, not $0 (<file path=\"README.md\">\nCosts $1\n</file>).\n"
            "See @../x, me@a.md and @team\n```\n@README.md 'two words' \"$1\"\n```\n</command>");
  EXPECT_THAT(command.notes,
              ElementsAre("Command /db:migrate: `../x` was not included (only paths inside the "
                          "project are allowed)."));
  // The no-break space separates words like any other white space, and the open quote keeps the
  // single quote after it.
  EXPECT_THAT(command_args_split("a'b c'\u00A0'' \"open 'end"), ElementsAre("ab c", "", "open 'end"));
}

TEST_F(SlashCommands, TakeADriveLetterOrABackslashAsPartOfAFileNameAndABlankHeadingAsTheirDescription) {
  project.file("C:notes.md", "Drive").file("docs\\a.md", "Slash");
  // The first line is a heading mark with no words. It still counts as the first line that is not
  // blank, so the description is empty and not "Paste ...".
  project.file(".zuvo/commands/paste.md", "#\nPaste @C:notes.md and @docs\\a.md");
  auto command = must(command_invocation_prompt(sources, "paste", ""));
  EXPECT_THAT(command.prompt, HasSubstr("Paste <file path=\"C:notes.md\">\nDrive\n</file> and "
                                        "<file path=\"docs\\a.md\">\nSlash\n</file>"));
  EXPECT_THAT(command.notes, IsEmpty());
  EXPECT_EQ(commands_load(sources).at(0).description, "");
}

TEST_F(SlashCommands, KeepToTheirLimitsAndPasteNothingFromAnUntrustedProject) {
  // One character over the limit for a file, so each paste ends with the mark of a cut.
  project.file("a.md", std::string(20'001, 'x'));
  // Nine references go one past the limit on files, and eight pastes of 20,000 characters go past
  // the 60,000 of the prompt, so one run meets both limits.
  home.file(".zuvo/commands/all.md", "@a.md @a.md @a.md @a.md @a.md @a.md @a.md @a.md @a.md");
  auto command = must(command_invoke_prompt(sources, "all", ""));
  EXPECT_TRUE(command.truncated);
  EXPECT_THAT(command.prompt, AllOf(HasSubstr("x\n…[the rest of this file was left out]\n</file>"),
                                    EndsWith("x\n…[the rest of this command was left out]")));
  EXPECT_THAT(command.notes,
              ElementsAre("Command /all: only 8 files can be included; `a.md` was left as written.",
                          "Command /all is longer than 60000 characters; the end was left out."));

  sources.project_trusted = false;
  // The command lies in the home folder, so it still runs without trust and only its pastes are
  // refused. Its body has no placeholder, so "now" is added at the end.
  command = must(command_invoke_prompt(sources, "all", "now"));
  EXPECT_THAT(command.prompt, EndsWith("@a.md\n</command>\n\nArguments: now"));
  EXPECT_THAT(command.notes, Each(EndsWith("(the project is not trusted).")));
}

TEST_F(SlashCommands, OnlyALoadedOneTakesItsName) {
  // Three of the six are listed: deep.md lies a folder too deep, odd.Md has a spelling of the
  // extension that is not taken, and .hidden.md starts with a dot.
  for (auto name : {"Bad.md", "a/b/c/d.md", "a/b/c/d/deep.md", "go.MD", "odd.Md", ".hidden.md"}) {
    project.file(Path(".zuvo/commands") / name, "Body");
  }
  // The second file has front matter but no body, which makes it invalid.
  home.file(".zuvo/commands/go.md", "Mine").file(".zuvo/commands/void.md", "---\na: b\n---\n");
  EXPECT_THAT(listed(),
              ElementsAre("Bad invalid", "a:b:c:d loaded", "go loaded", "go shadowed", "void invalid"));
  // This one is shadowed by the project's go.MD, yet it can be read by its path.
  EXPECT_EQ(must(slash_command_read(sources, (home / ".zuvo/commands/go.md").string())), "Mine");
  EXPECT_THAT(slash_command_read(sources, "/etc/passwd"),
              FailsWith("No command named `/etc/passwd` is available in this project."));

  sources.project_trusted = false;
  EXPECT_THAT(listed(), IsSupersetOf({"go untrusted", "go loaded"}));
  // Bad is missing from the notice because an invalid name is reported as invalid even without
  // trust.
  EXPECT_EQ(
      untrusted_commands_notice(commands_load(sources)),
      "This project has commands (/a:b:c:d, /go) that were not loaded because the project is not trusted.");
  EXPECT_THAT(slash_command_read(sources, (project / ".zuvo/commands/go.MD").string()),
              FailsWith("Trust this project before opening its commands."));
  EXPECT_FALSE(command_invocation_prompt(sources, "a:b:c:d", ""));
}

}  // namespace
}  // namespace zuvo::instructions
