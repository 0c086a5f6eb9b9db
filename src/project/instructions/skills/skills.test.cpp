#include "os/folder.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/file_editing.h"
#include "project/instructions/new_files.h"
#include "project/instructions/run_instructions.h"
#include "project/instructions/skills/skill_content.h"
#include "project/instructions/skills/skill_discovery.h"
#include "project/instructions/skills/skill_import.h"
#include "support/crash_steps.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::instructions {
namespace {

using namespace ::testing;
using protocol::SkillScope;
using testing::FailsWith;
using testing::must;

struct Skills : Test, testing::InstructionFolders {
  std::vector<std::string> listed() {
    std::vector<std::string> rows;
    for (const auto& skill : skills_discover(sources)) {
      rows.push_back(fmt::format("{} {} {}", skill.source, skill.name, json::name_of(skill.status)));
    }
    return rows;
  }
};

TEST_F(Skills, TheFirstOfANameLoadsAndABrokenOneHarmsNoOther) {
  app_data.file("org/skills/lint/SKILL.md", "Org");
  project.file(".claude/skills/x/SKILL.md", "---\nname: lint\n---\nProject")
      .file(".zuvo/skills/Bad/SKILL.md", "\xFF")
      .link(".zuvo/skills/out", home / ".zuvo/skills/lint");
  home.file(".zuvo/skills/lint/SKILL.md", "User").file(".agents/skills/ext/SKILL.md", "External");
  EXPECT_THAT(listed(), ElementsAre("Organization lint loaded", ".zuvo/skills Bad invalid",
                                    ".claude/skills lint shadowed", "~/.zuvo/skills lint shadowed"));

  app_data.remove("org");
  sources.project_trusted = false;
  sources.import_external = true;
  sources.disabled = {home / ".agents/skills/ext"};
  EXPECT_THAT(listed(), ElementsAre(".zuvo/skills Bad invalid", ".claude/skills lint untrusted",
                                    "~/.zuvo/skills lint loaded", "~/.agents/skills ext disabled"));
}

TEST_F(Skills, AtMost64AreOffered) {
  for (int number = 10; number < 75; ++number)
    home.file(fmt::format(".zuvo/skills/s{}/SKILL.md", number), "x");
  EXPECT_EQ(listed().back(), "~/.zuvo/skills s74 over_limit");
  EXPECT_THAT(skills_collect(sources), SizeIs(64));
}

TEST_F(Skills, ContentNeverComesFromOutsideTheFolder) {
  Path folder = ".zuvo/skills/lint";
  home.file(folder / "SKILL.md", "---\ndescription: Lints\nallowed-tools: a, b  c\n---\n\nRun it\n")
      .file(folder / "a/b/notes.md", " Notes ")
      .file(folder / "a/b/c/deep.md")
      .file(folder / "binary", std::string(1, '\0'))
      .file("secret", "Secret")
      .link(folder / "out", home / "secret");
  auto skills = skills_collect(sources);
  EXPECT_THAT(skills.at(0).allowed_tools, ElementsAre("a", "b", "c"));
  EXPECT_EQ(skills_discover(sources).at(0).file_count, 2u);
  EXPECT_THAT(skills_prompt_section(skills), EndsWith("describes.\n\n- `lint`: Lints\n\n"));
  EXPECT_THAT(must(skill_load_content(skills, "lint")).files, ElementsAre("a/b/notes.md", "binary"));
  EXPECT_EQ(must(skill_load_content(skills, "lint", "./a/b/notes.md")).content, "Notes");
  EXPECT_EQ(must(skill_invocation_prompt(skills, "lint", "Go")),
            "The user called the skill `lint`. Follow it for this request.\n\n"
            "<skill name=\"lint\">\nRun it\n</skill>\n\nGo");
  EXPECT_THAT(skill_load_content(skills, "Lint"), FailsWith("No skill named `Lint`. Available: lint."));
  EXPECT_THAT(skill_invocation_prompt(skills, "Lint", "Go"),
              FailsWith("The user called the skill `Lint`, but it is not available: No skill named `Lint`. "
                        "Available: lint."));

  const std::pair<std::string, std::string> refusals[] = {
      {"out", "That path is outside the skill's folder."},
      {"../lint/SKILL.md", "`file` must be a path inside"},
      {"/etc/passwd", "`file` must be a path inside"},
      {"a", "That path is not a file."},
      {"binary", "That file is not text."},
      {"gone", "`gone` was not found in skill `lint`."},
  };
  for (const auto& [file, message] : refusals) {
    EXPECT_THAT(skill_load_content(skills, "lint", file), FailsWith(StartsWith(message)));
  }
}

TEST_F(Skills, CountTheFilesOfAFolderWhoseNameIsNotText) {
  home.file(".zuvo/skills/\xFF/SKILL.md", "---\nname: odd\n---\nRun it")
      .file(".zuvo/skills/\xFF/a.md")
      .file(".zuvo/skills/\xFF/b/c.md");
  auto skills = skills_discover(sources);
  ASSERT_THAT(skills, SizeIs(1));
  EXPECT_EQ(skills[0].file_count, 2u);
}

// A folder that is entered is listed whole; the first 100 paths in byte order are offered.
TEST_F(Skills, OfferTheFirstHundredFilesInPathOrder) {
  home.file(".zuvo/skills/lint/SKILL.md", "Run it").file(".zuvo/skills/lint/a.md");
  for (int number = 0; number < 120; ++number) home.file(fmt::format(".zuvo/skills/lint/a/{:03}", number));
  auto files = must(skill_load_content(skills_collect(sources), "lint")).files;
  ASSERT_THAT(files, SizeIs(100));
  EXPECT_EQ(files.front(), "a.md");
  EXPECT_EQ(files.back(), "a/098");
}

TEST_F(Skills, ACreatedOneLoadsAndDeletingALinkedOneSparesItsTarget) {
  must(skill_file_create(sources, SkillScope::Project, " new ", "When:\n  asked"));
  EXPECT_EQ(skills_collect(sources).at(0).description, "When: asked");
  must(instructions_file_delete(sources, project / ".zuvo/skills/new/SKILL.md"));
  EXPECT_FALSE(project.has(".zuvo/skills/new"));

  home.file("kept/SKILL.md", "x").link(".zuvo/skills/linked", home / "kept");
  must(instructions_file_delete(sources, home / ".zuvo/skills/linked/SKILL.md"));
  EXPECT_THAT(home.files(), ElementsAre("kept/SKILL.md"));
}

// Another program removes the skill once its deletion has begun.
struct RemovedMeanwhile : os::ChangeSteps {
  Path folder;
  bool go_on() override {
    std::ignore = os::remove_tree(folder);
    return true;
  }
  bool syncs() const override { return false; }
};

TEST_F(Skills, OneThatIsGoneBeforeItsDeletionIsNotReportedDeleted) {
  home.file(".zuvo/skills/gone/SKILL.md", "x");
  RemovedMeanwhile steps;
  steps.folder = home / ".zuvo/skills/gone";
  sources.change_steps = &steps;
  EXPECT_THAT(instructions_file_delete(sources, home / ".zuvo/skills/gone/SKILL.md"),
              FailsWith(StartsWith("Could not use the file: No such file or directory")));
}

TEST_F(Skills, ImportCopiesThePlainFilesBesideThemOnce) {
  auto source = testing::TempDir().file("SKILL.md", "\xEF\xBB\xBF---\nname: got\n---\nBody").file("a/b.txt");
  source.file(".git/config").link("link", "/etc/passwd");
  EXPECT_EQ(must(skill_import_file(sources, SkillScope::User, source / "SKILL.md")).files, 1u);
  EXPECT_THAT(home.files(), ElementsAre(".zuvo/skills/got/SKILL.md", ".zuvo/skills/got/a/b.txt"));
  EXPECT_THAT(listed(), ElementsAre("~/.zuvo/skills got loaded"));
  EXPECT_THAT(skill_import_file(sources, SkillScope::User, source / "SKILL.md"),
              FailsWith(EndsWith("got/SKILL.md already exists.")));

  for (int number = 0; number < 100; ++number) source.file(std::to_string(number));
  EXPECT_THAT(skill_import_file(sources, SkillScope::Project, source / "SKILL.md"),
              FailsWith(HasSubstr("too many or too large files")));
  EXPECT_THAT(project.files(), IsEmpty());

  project.file("SKILL.md", "---\nname: top\n---\nBody").file("src/main.c");
  EXPECT_EQ(must(skill_import_file(sources, SkillScope::Project, project / "SKILL.md")).files, 0u);
  auto elsewhere = testing::TempDir().link("project", project.path());
  project.file("SKILL.md", "---\nname: linked\n---\nBody");
  EXPECT_EQ(must(skill_import_file(sources, SkillScope::Project, elsewhere / "project/./SKILL.md")).files,
            0u);
}

// After the next start, each change is all there or not at all, and a skill can be added again.
TEST_F(Skills, ACrashLeavesEachChangeWholeOrUndone) {
  auto source = testing::TempDir().file("SKILL.md", "---\nname: got\n---\nBody").file("a/b.txt", "b");
  for (int number = 0; number < 5; ++number) source.file(fmt::format("c/{}.md", number), "c");
  auto import = [&] { return skill_import_file(sources, SkillScope::User, source / "SKILL.md").has_value(); };
  auto fresh = [&] { std::ignore = os::remove_tree(home / ".zuvo"); };
  auto imported = [&] {
    fresh();
    EXPECT_TRUE(import());
  };
  const testing::CrashCase cases[] = {
      {"import", fresh, import},
      {"paste", fresh,
       [&] { return skill_save_from_text(sources, SkillScope::User, "---\nname: got\n---\nB").has_value(); }},
      {"create", fresh, [&] { return skill_file_create(sources, SkillScope::User, "got", "").has_value(); }},
      {"delete", imported,
       [&] { return instructions_file_delete(sources, home / ".zuvo/skills/got/SKILL.md").has_value(); }},
  };
  for (const auto& crash : cases) {
    testing::expect_whole_or_undone_at_every_step(
        change_steps, crash, [&] { file_changes_recover(sources.zuvo_home, app_data.path()); }, {home});
  }
}

TEST_F(Skills, PastedTextIsToldWhatItLacks) {
  const std::pair<std::string, std::string> cases[] = {
      {"Body", "must start with a `---` block"},
      {"---\ndescription: d\n---\nBody", "has no `name`"},
      {"---\n---\nBody", "has no `name`"},
      {"---\nname: My Skill\n---\nBody", "the skill name \"My Skill\" must use"},
      {"---\nname: a\n---\n\n", "there are no instructions"},
      {std::string(524'289, 'x'), "larger than 512 KB"},
  };
  for (const auto& [content, reason] : cases) {
    EXPECT_THAT(skill_save_from_text(sources, SkillScope::User, content), FailsWith(HasSubstr(reason)));
  }
}

}  // namespace
}  // namespace zuvo::instructions
