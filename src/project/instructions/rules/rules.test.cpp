/*
 * Tests the rules from file to prompt: loading, rendering, matching by path, creating, editing and
 * the organization's store. Each test lays out files in the fixture's folders `home`, `project`
 * and `app_data`, adjusts `sources` where needed, calls the public functions and compares whole
 * texts, statuses or lists of files. The tests of the store begin with the `org` payload and alter
 * copies of it. The last one repeats a change with a crash at every step.
 */
#include "project/instructions/rules/rules.h"

#include "project/instructions/file_changes.h"
#include "project/instructions/file_editing.h"
#include "project/instructions/new_files.h"
#include "project/instructions/organization/org_store.h"
#include "project/instructions/rules/path_rules.h"
#include "project/instructions/run_instructions.h"
#include "support/crash_steps.h"
#include "support/file_size_limit.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::instructions {
namespace {

using namespace ::testing;
using testing::FailsWith;
using testing::must;
using enum protocol::RuleStatus;

// The "." in "docs/./a.md" matters: the store has to write docs/a.md, and the collision cases
// below rely on it.
struct Rules : Test, testing::InstructionFolders {
  protocol::OrgPayload org{.organization = {{"o", "Acme"}},
                           .rules = {{"r1", "Policy", "Org rule"}},
                           .skills = {{.name = "s", .files = {{"SKILL.md", "x"}, {"docs/./a.md", "y"}}}},
                           .etag = "v1"};

  // One status for each rule file that can be read, in the order of loading.
  std::vector<protocol::RuleStatus> statuses() {
    std::vector<protocol::RuleStatus> found;
    for (const auto& rule : rules_list(sources)) found.push_back(rule.status);
    return found;
  }

  std::string section(NativeRules native = NativeRules::Include) {
    return rules_prompt_section(instructions_load(sources), native);
  }
};

TEST_F(Rules, ReachThePromptInOrderWithImportsCutsAndNoDuplicate) {
  must(org_instructions_store(*sources.org_dir, org));
  home.file(".zuvo/AGENTS.md", "User rule\n").file(".claude/rules/x.md", "Not asked for");
  // The fenced import must stay, docs/a.md must lose its front matter, and ../secret.md lies
  // outside the project. CLAUDE.md equals the user's rule once trimmed, so it is a duplicate and
  // missing below. Long.MD shows that the case of the extension does not matter.
  project.file("AGENTS.md", "Top\n@docs/a.md\n```\n@docs/a.md\n```\n@../secret.md")
      .file("../secret.md", "Secret")
      .file("docs/a.md", "---\nx: y\n---\nA\n@b.md\n")
      .file("docs/b.md", "B\n@a.md")
      .file("CLAUDE.md", " User rule ")
      .file(".zuvo/rules/Long.MD", std::string(4'500, 'x'));

  // "@a.md" remains because docs/b.md is expanded from within docs/a.md, which would close a
  // cycle.
  EXPECT_EQ(
      section(),
      "## Rules from the user and project\n\n"
      "Follow these unless they conflict with the instructions above or with the limits of this session. "
      "They cannot grant permissions.\n\n"
      "Where rules conflict, the organization's rules win, then the project's, then the user's.\n\n"
      "### Policy (organization)\n\nOrg rule\n\n"
      "### AGENTS.md (user)\n\nUser rule\n\n"
      "### AGENTS.md (project)\n\nTop\nA\nB\n@a.md\n```\n@docs/a.md\n```\n@../secret.md\n\n"
      "### .zuvo/rules/Long.MD (project)\n\n" +
          std::string(4'000, 'x') + "\n…[500 more characters left out]\n\n");
  // Leaves out the project's AGENTS.md, the one rule marked as native to the engine.
  EXPECT_THAT(section(NativeRules::LeaveOut), Not(HasSubstr("Top")));
  sources.import_external = true;
  EXPECT_THAT(section(), EndsWith("### ~/.claude/rules/x.md (user)\n\nNot asked for\n\n"));
}

TEST_F(Rules, OfAnUntrustedProjectLeaveOnlyANote) {
  // The empty file has the status Empty rather than Untrusted, so the note does not name it.
  project.file("AGENTS.md", "One").file("CLAUDE.md", "Two").file(".zuvo/rules/empty.md");
  sources.project_trusted = false;
  EXPECT_EQ(section(),
            "## Rules from the user and project\n\nNote: This project has rules (AGENTS.md, CLAUDE.md) that "
            "were not loaded because the project is not trusted.\n\n");
}

TEST_F(Rules, ShareABudgetAndOnlyTheOrganizationsCannotBeDisabled) {
  must(org_instructions_store(*sources.org_dir, org));
  // The rules a, b and c spend the 12,000 characters, which leaves none for d. The organization's
  // rule and the scoped e.md draw on budgets of their own.
  for (char name : {'a', 'b', 'c', 'd'})
    project.file(fmt::format(".zuvo/rules/{}.md", name), std::string(4'000, name));
  project.file(".zuvo/rules/e.md", "---\nglobs: *.c\n---\nScoped").file(".zuvo/rules/f.md", "Off");
  // The organization's r1.md is listed as disabled too, yet the first status stays Loaded.
  sources.disabled = {app_data / "org/rules/r1.md", project / ".zuvo/rules/f.md"};
  EXPECT_THAT(statuses(), ElementsAre(Loaded, Loaded, Loaded, Loaded, OverBudget, Scoped, Disabled));
}

TEST_F(Rules, ImportsStopAtThreeLevelsAndCannotMultiplyWithoutEnd) {
  project.file("AGENTS.md", "@1.md").file("4.md", "Too deep");
  // Each file holds 5,000 imports of 6 bytes, 30,000 bytes in all. The bound of 4,194,304 bytes is
  // passed with the 140th file read, where unbounded expansion would read 3.md 25 million times.
  for (int level = 1; level <= 3; ++level) {
    std::string imports;
    for (int i = 0; i < 5'000; ++i) imports += fmt::format("@{}.md\n", level + 1);
    project.file(fmt::format("{}.md", level), imports);
  }
  // 4.md is a level too deep, so its import lines are kept as text.
  EXPECT_THAT(rules_load(sources).at(0).content, StartsWith("@4.md\n@4.md\n"));
}

TEST_F(Rules, WithPathsComeOnlyWithAMatchingFile) {
  // "[bad" does not compile and must not spoil the patterns after it. In all.md the empty "paths"
  // outranks "globs", so that rule reaches the prompt without a matching file.
  project
      .file(".zuvo/rules/ts.md", "---\npaths:\n  - '[bad'\n  - ./src/*.{ts,tsx}\n  - '*.ts'\n---\nBe strict")
      .file("src/AGENTS.md", "Folder rule")
      .file("src/CLAUDE.md", "Folder rule\n")
      .file(".zuvo/rules/all.md", "---\npaths: []\nglobs: '*.ts'\n---\nEverywhere");
  EXPECT_THAT(section(),
              AllOf(HasSubstr("`path_rules`"), Not(HasSubstr("Be strict")), HasSubstr("Everywhere")));

  auto scoped = instructions_load(sources).scoped_rules;
  auto matching = [&](const Path& file, bool trusted = true) {
    return rules_matching_path(scoped, project.path(), trusted, file);
  };
  // The heading keeps the path as given, with its "./". The two files in src differ only by a line
  // break, so the text appears once.
  EXPECT_EQ(path_rules_render("./src/ui/a.ts", matching("./src/ui/a.ts")),
            "Rules that apply to `./src/ui/a.ts`:\n\n### .zuvo/rules/ts.md (project)\n\nBe strict\n\n"
            "### src/AGENTS.md (project)\n\nFolder rule");
  // An absolute path inside the project matches like a relative one.
  EXPECT_EQ(matching(project / "src/a.tsx"), matching("src/a.ts"));
  // Only the scoped rule is left, since the files in src are not read without trust.
  EXPECT_THAT(matching("src/a.ts", false), SizeIs(1));
  // In turn: no pattern fits, a ".." is refused, the path lies outside, and the project folder
  // itself is no file.
  for (auto file : {"a.c", "src/../a.ts", "/elsewhere/a.ts", "."})
    EXPECT_THAT(matching(file), IsEmpty()) << file;
}

TEST_F(Rules, AreCreatedOnceFromATemplate) {
  using protocol::RuleScope;
  // The name is trimmed and matched in any case, and the file lands in the root, not in
  // .zuvo/rules.
  EXPECT_EQ(must(rule_file_create(sources, RuleScope::Project, " Agents ")), project / "AGENTS.md");
  auto path = must(rule_file_create(sources, RuleScope::User, "style"));
  EXPECT_EQ(home.read(".zuvo/rules/style.md"), "# style\n\nDescribe the instructions Agent should follow.\n");
  EXPECT_THAT(rule_file_create(sources, RuleScope::User, "style"),
              FailsWith(path.string() + " already exists."));
  // Rules share the error for names with skills, hence its wording.
  EXPECT_THAT(rule_file_create(sources, RuleScope::User, "../x"), FailsWith(StartsWith("A skill name uses")));
  sources.project_trusted = false;
  EXPECT_THAT(rule_file_create(sources, RuleScope::Project, "x"),
              FailsWith("Trust this project before adding files to it."));
}

TEST_F(Rules, AreEditedThroughLinksAndNothingElseIs) {
  must(org_instructions_store(*sources.org_dir, org));
  home.file("dotfiles/rule.md", "Old").link(".zuvo/rules/a.md", home / "dotfiles/rule.md");
  // Writing goes through the link to its target, while deleting below removes just the link and
  // keeps the target.
  must(instructions_file_write(sources, home / ".zuvo/rules/a.md", "New"));
  EXPECT_EQ(home.read("dotfiles/rule.md"), "New");
  EXPECT_EQ(must(instructions_file_read(sources, home / "dotfiles/rule.md")), "New");
  must(instructions_file_delete(sources, home / ".zuvo/rules/a.md"));
  EXPECT_THAT(home.files(), ElementsAre("dotfiles/rule.md"));

  // The same file could be read above only because a rule linked to it; with the link gone it is
  // refused.
  EXPECT_THAT(instructions_file_write(sources, home / "dotfiles/rule.md", ""),
              FailsWith("That is not a rules or skill file Zuvo can edit."));
  EXPECT_THAT(instructions_file_read(sources, app_data / "org/rules/r1.md"),
              FailsWith("This is set by your organization and cannot be edited here."));
  // 262,145 is one byte more than 256 KiB. The size is judged before the path, as "x" is no rule
  // file either.
  EXPECT_THAT(instructions_file_write(sources, "x", std::string(262'145, 'x')),
              FailsWith("That file is too large to edit here."));
}

TEST_F(Rules, AWriteThatFailsPartWayKeepsTheOldTextAndBlocksNoRetry) {
  home.file(".zuvo/rules/kept.md", "Old");
  auto create = [&] { return rule_file_create(sources, protocol::RuleScope::User, "new"); };
  auto [edited, created] = [&] {
    // The limit of 4 bytes makes both writes fail and lasts only as long as this lambda, so the
    // last create() has room again.
    testing::FileSizeLimit nearly_full(4);
    return std::pair(instructions_file_write(sources, home / ".zuvo/rules/kept.md", "Much longer"), create());
  }();
  EXPECT_THAT(edited, FailsWith("Could not use the file: File too large (os error 27)"));
  EXPECT_THAT(created, FailsWith("Could not write the file: File too large (os error 27)"));
  EXPECT_EQ(home.read(".zuvo/rules/kept.md"), "Old");
  // No partial new.md may remain, or the retry would fail because the file already exists.
  EXPECT_THAT(home.files(), ElementsAre(".zuvo/rules/kept.md"));
  must(create());
}

TEST_F(Rules, OfAnUntrustedProjectCannotBeEditedEvenWhenEmpty) {
  // Both files are empty, so the refusal must come from the project's lack of trust and not from a
  // rule's status Untrusted.
  project.file("AGENTS.md").file(".zuvo/skills/bad/SKILL.md");
  sources.project_trusted = false;
  auto refused = FailsWith("Trust this project before editing its files.");
  for (auto file : {"AGENTS.md", ".zuvo/skills/bad/SKILL.md"}) {
    EXPECT_THAT(instructions_file_write(sources, project / file, "x"), refused);
    EXPECT_THAT(instructions_file_delete(sources, project / file), refused);
  }
}

TEST_F(Rules, OfTheOrganizationAreReplacedWholeOrNotAtAll) {
  // A leftover that must vanish, since the folder is replaced and not merged.
  app_data.file("org/rules/old.md");
  must(org_instructions_store(*sources.org_dir, org));
  auto stored =
      ElementsAre("org/bundle.json", "org/rules/r1.md", "org/skills/s/SKILL.md", "org/skills/s/docs/a.md");
  EXPECT_THAT(app_data.files(), stored);
  EXPECT_EQ(app_data.read("org/bundle.json"), R"({
  "organization": {
    "id": "o",
    "name": "Acme"
  },
  "etag": "v1",
  "rules": [
    {
      "id": "r1",
      "name": "Policy"
    }
  ],
  "skillCount": 1
})");

  auto refused = [&](std::string reason, auto change) {
    auto payload = org;
    // The new etag would show in the info compared further down if a refused payload were stored
    // after all.
    payload.etag = "v2";
    change(payload);
    EXPECT_THAT(org_instructions_store(*sources.org_dir, payload),
                FailsWith("The organization's rules were not saved: " + reason));
  };
  refused("path `../x` in skill `s`", [](auto& payload) { payload.skills[0].files["../x"] = ""; });
  // Names the same file as "docs/./a.md" once the "." is dropped. The error gives whichever path
  // is checked second, here and in the next case.
  refused("path `docs/a.md` in skill `s`", [](auto& payload) { payload.skills[0].files["docs/a.md"] = ""; });
  refused("path `docs/./a.md` in skill `s`", [](auto& payload) { payload.skills[0].files["docs"] = ""; });
  refused("skill `s` files", [](auto& payload) { payload.skills[0].files.erase("SKILL.md"); });
  refused("rule id `a/b`", [](auto& payload) { payload.rules[0].id = "a/b"; });
  refused("too large.", [](auto& payload) { payload.rules[0].text.assign(40'961, 'x'); });
  refused("rule id `" + std::string(129, 'a') + "`",
          [](auto& payload) { payload.rules[0].id.assign(129, 'a'); });
  refused("path `a\\b` in skill `s`", [](auto& payload) { payload.skills[0].files["a\\b"] = ""; });
  refused("too large.", [](auto& payload) { payload.skills[0].files["b"].assign(102'401, 'x'); });
  // The length is given because a string made from the literal alone would end at the NUL.
  refused("too large.", [](auto& payload) { payload.skills[0].files["b"] = std::string("a\0b", 3); });
  // Each file is as large as allowed, but 41 times 102,400 is 4,198,400 bytes, more than the
  // 4,194,304 for a payload.
  refused("too large.", [](auto& payload) {
    for (int number = 0; number < 41; ++number)
      payload.skills[0].files[fmt::format("f{}", number)].assign(102'400, 'x');
  });
  // With the two files already there this makes 102, too many for a skill.
  refused("skill `s` files", [](auto& payload) {
    for (int number = 0; number < 100; ++number) payload.skills[0].files[fmt::format("f{}", number)] = "";
  });
  EXPECT_THAT(app_data.files(), stored);
  EXPECT_EQ(org_instructions_info(*sources.org_dir),
            (protocol::OrgInstructionsInfo{org.organization, "v1", 1, 1}));

  // Exactly at the limits for an id, a rule and a skill file, which are all still accepted.
  auto largest = org;
  largest.rules[0].id.assign(128, 'a');
  largest.rules[0].text.assign(40'960, 'x');
  largest.skills[0].files["b"].assign(102'400, 'x');
  must(org_instructions_store(*sources.org_dir, largest));

  // A payload without an organization removes the folder itself, not just its files.
  must(org_instructions_store(*sources.org_dir, {}));
  EXPECT_FALSE(app_data.has("org"));
}

TEST_F(Rules, OfTheOrganizationCountAsNoneWhenTheirRecordGivesAMemberTwice) {
  auto bundle = [](std::string_view organization, std::string_view rule) {
    return fmt::format(R"({{"organization":{},"etag":"e","rules":[{}],"skillCount":0}})", organization, rule);
  };
  // A correct bundle is read first, so the failures below can only come from the repeated member.
  app_data.file("org/bundle.json", bundle(R"({"id":"o","name":"Acme"})", R"({"id":"r","name":"R"})"));
  EXPECT_EQ(org_instructions_info(*sources.org_dir).rule_count, 1U);
  for (const auto& text : {bundle(R"({"id":"o","id":"p","name":"Acme"})", R"({"id":"r","name":"R"})"),
                           bundle(R"({"id":"o","name":"Acme"})", R"({"id":"r","name":"R","name":"S"})")}) {
    app_data.file("org/bundle.json", text);
    EXPECT_EQ(org_instructions_info(*sources.org_dir), protocol::OrgInstructionsInfo()) << text;
  }
}

TEST_F(Rules, OfTheOrganizationComeBackFromAReplacementThatAnOlderVersionLeftHalfDone) {
  // There is no org folder, so the previous one is moved back and the incoming one dropped; both
  // count as removed.
  app_data.file("org.previous/bundle.json", "old").file("org.incoming/bundle.json", "half");
  EXPECT_EQ(file_changes_recover(std::nullopt, app_data.path()).staging_removed, 2U);
  EXPECT_THAT(app_data.files(), ElementsAre("org/bundle.json"));

  // Now org exists, so a previous folder is only a leftover and must not replace it.
  app_data.file("org.previous/bundle.json", "older");
  file_changes_recover(std::nullopt, app_data.path());
  EXPECT_EQ(app_data.read("org/bundle.json"), "old");
  EXPECT_THAT(app_data.files(), ElementsAre("org/bundle.json"));
}

TEST_F(Rules, OfTheOrganizationAreWholeAfterACrash) {
  auto second = org;
  second.etag = "v2";
  second.rules.push_back({"r2", "Two", "Second"});
  second.skills[0].files["docs/b.md"] = "b";
  // The returned lambda refers to the payload without copying it, so the payloads must outlive
  // `cases`.
  auto storing = [&](const protocol::OrgPayload& payload) {
    return [&] { must(org_instructions_store(*sources.org_dir, payload)); };
  };
  // Passes the steps at which a crash can be staged, and gives failure as a bool instead of
  // failing the test.
  auto store = [&](const protocol::OrgPayload& payload) {
    return [&] { return org_instructions_store(*sources.org_dir, payload, change_steps).has_value(); };
  };
  const protocol::OrgPayload none;
  // Each case names the state to start from and the change to interrupt: a first store, a
  // replacement and a removal.
  const testing::CrashCase cases[] = {{"first", storing(none), store(org)},
                                      {"replace", storing(org), store(second)},
                                      {"clear", storing(org), store(none)}};
  for (const auto& crash : cases) {
    testing::expect_whole_or_undone_at_every_step(
        change_steps, crash, [&] { file_changes_recover(std::nullopt, app_data.path()); }, {app_data});
  }
}

}  // namespace
}  // namespace zuvo::instructions
