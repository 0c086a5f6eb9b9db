/*
 * Checks the way from a folder on disk to the plugins a marketplace offers, and the list of
 * marketplaces the user has added. The first tests read plugin and marketplace folders with
 * deliberately mixed good and bad content, where a bad part is dropped without failing the rest.
 * The later ones add, import, read and remove sources through a fixture whose imports write a
 * manifest locally. They cover ids, replacement, crashes, overlapping changes and damaged lists.
 */
#include "project/instructions/file_changes.h"
#include "project/instructions/text_file.h"
#include "project/plugins/marketplace_sources.h"
#include "project/plugins/mcp_server.h"
#include "project/plugins/plugin_folder.h"
#include "support/crash_steps.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::plugins {
namespace {

using namespace ::testing;
using testing::FailsWith;
using testing::must;
using testing::TempDir;

TEST(PluginFolder, KeepsWhatIsSoundAndNoSecretValue) {
  TempDir folder;
  // Sound and unsound parts sit side by side. The numeric version, the link out of the skill, the
  // skill without a body, the 40,961-byte rule and the rule that is not UTF-8 must all be missing
  // from the result.
  folder
      .file(plugin_manifest_path,
            R"({"name":"kit","description":"Own","version":2,"author":{"name":" Ann "}})")
      .file("skills/My Skill/SKILL.md", "---\nname: lint\n---\nBody")
      .link("skills/My Skill/out", "/etc/passwd")
      .file("skills/empty/SKILL.md", "---\nname: empty\n---\n")
      .file("rules/My Rule.v2.MDC", "Rule")
      .file("rules/big.md", std::string(40'961, 'x'))
      .file("rules/latin.md", "\xE9")
      .file("commands/git:commit.md", "Commit")
      .file("commands/:bad.md", "Listed only")
      .file("hooks/hooks.json", R"({"hooks":{"RunStart":[1],"PreToolUse":[],"Other":[1]}})")
      .file(".mcp.json", R"({"mcpServers":{
          "a":{"command":" npx ","args":["-y",3],"env":{"MODE":"fast","MY_TOKEN":"t","P":"${P}"}},
          "b":{"type":"Streamable-HTTP","url":"u","headers":{"Authorization":"t"}},
          "c":{"type":"sse","url":"u"}}})");
  // The marketplace entry's description is blank, so the manifest's "Own" is used, while the
  // category comes from the entry.
  auto entry = must(json::parse(R"({"description":" ","category":"Tools"})"));

  // The skill is named by its front matter, not its folder. `MODE` keeps its value, but `MY_TOKEN`
  // and the placeholder `P` are kept as names only, as is the `Authorization` header. Server `c`,
  // the command `:bad` and the hooks `Other` and `PreToolUse` cannot be installed, so they appear
  // only under `extras`, which lists what the plugin declares.
  protocol::PluginDetail expected{
      .slug = "kit",
      .name = "kit",
      .description = "Own",
      .category = "Tools",
      .author = "Ann",
      .skills = {{"lint", "", {{"SKILL.md", "---\nname: lint\n---\nBody"}}}},
      .rules = {{"my-rule-v2", "Rule"}},
      .commands = {{"git:commit", "Commit"}},
      .mcp_servers = {{"a", "stdio", "npx", {"-y"}, {}, {{"MODE", "fast"}}, {"MY_TOKEN", "P"}},
                      {.name = "b", .transport = "http", .url = "u", .header_names = {"Authorization"}}},
      .hooks = {{"RunStart", json::array({1})}},
      .extras = {.mcps = {{"a", " npx "}, {"b", "u"}, {"c", "u"}},
                 .commands = {{":bad"}, {"git:commit"}},
                 .hooks = {{"Other"}, {"PreToolUse"}, {"RunStart"}}}};
  EXPECT_EQ(json::write(plugin_read_manifest(folder.path(), entry)), json::write(expected));
  EXPECT_TRUE(plugin_has_hooks_or_servers(expected));
}

// The match is on part of the name and ignores case: MONKEY counts because it contains KEY, and
// AUTHOR_NAME because of AUTH. Incomplete words such as PASS and TOKE do not count.
TEST(PluginFolder, TakesAnyNameHoldingASecretWordForASecret) {
  for (auto name : {"MONKEY", "AUTHOR_NAME", "Api_Token", "db_passwd", "AWS_CREDENTIALS", "x-bearer",
                    "COOKIE", "SECRET", "password"})
    EXPECT_TRUE(is_secret_like_name(name)) << name;
  for (auto name : {"PATH", "HOME", "NODE_ENV", "", "PASS", "TOKE"})
    EXPECT_FALSE(is_secret_like_name(name)) << name;
}

TEST(PluginFolder, ACrowdedSkillKeepsItsMainFile) {
  auto folder = TempDir().file("skills/s/SKILL.md", "Body");
  // With SKILL.md this makes 151 files, of which 100 are kept. Names made of digits sort before
  // "SKILL.md", so simply cutting a sorted list at 100 would lose the main file.
  for (int number = 0; number < 150; ++number) folder.file(fmt::format("skills/s/{}", number));
  EXPECT_THAT(plugin_read_manifest(folder.path())->skills.at(0).files,
              AllOf(SizeIs(100), Contains(Key("SKILL.md"))));
}

TEST(MarketplaceFolder, SkipsEntriesThatLeaveItOrOfferNothing) {
  // The link `out` lies inside the folder but its target does not, so checking the text of a
  // source is not enough.
  auto folder = TempDir()
                    .file("p/a/rules/r.md", "Rule")
                    .file("../outside/rules/r.md", "Rule")
                    .link("out", "../outside");
  EXPECT_THAT(marketplace_read_folder(folder.path()),
              FailsWith(StartsWith("No .claude-plugin/marketplace.json")));
  folder.file(marketplace_manifest_path, "{");
  EXPECT_THAT(marketplace_read_folder(folder.path()), FailsWith("marketplace.json is not valid JSON."));

  // Only "././p/a" is accepted. "p" lacks the leading "./", and ".//p/a" leaves the rooted "/p/a"
  // once its "./" is taken off. The entry 7 has no name to report, hence "(unnamed)".
  folder.file(marketplace_manifest_path, R"({"name":" Team ","plugins":[{"name":"a","source":"././p/a"},
      {"name":"up","source":"../outside"},{"name":"link","source":"out"},{"name":"bare","source":"p"},{"name":"rooted","source":".//p/a"},7]})");
  auto listing = must(marketplace_read_folder(folder.path()));
  EXPECT_EQ(listing.name, "Team");
  EXPECT_THAT(listing.plugins, SizeIs(1));
  EXPECT_THAT(listing.skipped, ElementsAre("up", "link", "bare", "rooted", "(unnamed)"));

  // This folder has a plugin manifest but no marketplace manifest, and is read as a marketplace
  // named after the plugin.
  folder.file(Path("p/a") / plugin_manifest_path, R"({"displayName":"Just A"})");
  EXPECT_EQ(must(marketplace_read_folder(folder / "p/a")).name, "Just A");
}

TEST(MarketplaceFolder, ASourceNamingTheFolderItselfReadsItAsThePlugin) {
  auto folder = TempDir()
                    .file(plugin_manifest_path, R"({"name":"solo"})")
                    .file("skills/fix/SKILL.md", "---\nname: fix\n---\nFix it");
  // The first four spellings all mean the folder itself. An empty source, one that climbs out and
  // a rooted one are skipped.
  folder.file(marketplace_manifest_path, R"({"plugins":[{"name":"a","source":"./"},{"name":"b","source":"."},
      {"name":"c","source":"././"},{"name":"d","source":"./."},{"name":"e","source":""},
      {"name":"f","source":"./.."},{"name":"g","source":"/."}]})");
  auto listing = must(marketplace_read_folder(folder.path()));
  EXPECT_THAT(listing.plugins, Each(Field(&protocol::PluginDetail::skills, SizeIs(1))));
  // The slug comes from the marketplace entry, not from the name "solo" in the plugin's own
  // manifest.
  EXPECT_THAT(listing.plugins, ElementsAre(Field(&protocol::PluginDetail::slug, "a"), _, _, _));
  EXPECT_THAT(listing.skipped, ElementsAre("e", "f", "g"));
}

// Gives one inner list per plugin, empty if it offers no skills, so such a plugin still shows up
// in the comparison.
std::vector<std::vector<std::string>> skill_names(const MarketplaceListing& listing) {
  std::vector<std::vector<std::string>> names;
  for (const auto& plugin : listing.plugins) {
    names.emplace_back();
    for (const auto& skill : plugin.skills) names.back().push_back(skill.name);
  }
  return names;
}

TEST(MarketplaceFolder, PluginsSharingTheFolderOfferOnlyTheSkillsTheyList) {
  auto folder = TempDir().link("linked", "../elsewhere/far").file("rules/house.md", "House rule");
  folder.file("../elsewhere/far/SKILL.md", "---\nname: far\n---\nFar away");
  for (auto name : {"xlsx", "docx", "pdf", "pptx", "art"}) {
    folder.file(fmt::format("skills/{}/SKILL.md", name), fmt::format("---\nname: {}\n---\nUse it", name));
  }
  // `documents` and `slides` list their skills, and a missing one is dropped quietly. `outside`
  // lists a path that climbs out, a link that leads out, a rooted path and a number, none of which
  // may yield a skill. `whole` lists nothing and so gets all five.
  folder.file(marketplace_manifest_path, R"({"plugins":[
      {"name":"documents","source":"./","skills":["./skills/xlsx","skills/docx","./skills/pdf"]},
      {"name":"slides","source":"./","skills":["./skills/pptx","./skills/missing"]},
      {"name":"outside","source":"./","skills":["../elsewhere/far","./linked","/etc",3]},
      {"name":"whole","source":"./"}]})");
  auto listing = must(marketplace_read_folder(folder.path()));
  // Listed skills keep the order of the list; without a list they come sorted by name.
  EXPECT_THAT(skill_names(listing),
              ElementsAre(ElementsAre("xlsx", "docx", "pdf"), ElementsAre("pptx"), IsEmpty(),
                          ElementsAre("art", "docx", "pdf", "pptx", "xlsx")));
  EXPECT_THAT(listing.skipped, IsEmpty());
}

TEST(GithubRepo, IsReadFromNamesAndLinks) {
  for (auto input : {"acme/tools", "  acme/tools.git/  ", "git@github.com:acme/tools.git"}) {
    EXPECT_EQ(github_repo_parse(input), (GithubRepo{"acme", "tools"})) << input;
  }
  // Everything after "tree/" is the reference, slashes included, so a branch named feature/x
  // works.
  EXPECT_EQ(github_repo_parse("https://github.com/acme/tools/tree/feature/x")->archive_url(),
            "https://codeload.github.com/acme/tools/tar.gz/feature/x");
  // Unescaped, "#" would start the URL's fragment and "%" an escape, so they become %23 and %25.
  EXPECT_EQ(github_repo_parse("acme/tools/tree/fix#12%")->archive_url(),
            "https://codeload.github.com/acme/tools/tar.gz/fix%2312%25");
  // Refused are a missing or empty part, "..", a page other than "tree", a tree without a
  // reference, and a reference that climbs up or holds a space.
  for (auto input :
       {"acme", "acme//tools", "acme/..", "a/b/blob/main", "a/b/tree", "a/b/tree/../x", "a/b/tree/x y"}) {
    EXPECT_FALSE(github_repo_parse(input)) << input;
  }
}

struct MarketplaceSources : Test, testing::InstructionFolders {
  // Runs the import in its two stages, plan and finish. The callback takes the place of the
  // download and fills the folder it is given, so the manifest text decides whether the copy is a
  // good one.
  Result<Source, MarketplaceError> import_repository(std::string_view input, std::string_view manifest) {
    auto plan = must(marketplace_github_source(sources, input));
    return marketplace_github_finish(sources, plan, [&](const Path& folder) -> MarketplaceResult<> {
      TRY(instructions::write_with_parents(folder / marketplace_manifest_path, manifest));
      return {};
    });
  }
  auto listed() { return must(marketplace_sources_load(sources)); }
};

TEST_F(MarketplaceSources, LocalOnesGetUniqueIdsAndOutliveTheirEntry) {
  auto created = must(marketplace_source_create(sources, " my_team "));
  EXPECT_EQ(created.id, "my-team");
  // The braces are doubled because this is a format string; the location is filled in later, since
  // the temporary home differs from run to run.
  constexpr auto written = R"({{
  "sources": [
    {{
      "id": "my-team",
      "kind": "created",
      "name": "my_team",
      "location": "{}",
      "reference": null
    }}
  ]
}})";
  EXPECT_EQ(home.read(".zuvo/marketplace/sources.json"), fmt::format(written, created.location));
  EXPECT_EQ(must(marketplace_source_read(sources, created)).name, "my_team");
  // Both names are turned into ids: "é" becomes a hyphen and the final "!" leaves nothing, giving
  // "my-t-am". "My Team" would give "my-team", which is taken, so it gets "-2".
  project.file(marketplace_manifest_path, R"({"name":"My Téam!"})")
      .file(Path("b") / marketplace_manifest_path, R"({"name":"My Team"})");
  EXPECT_EQ(must(marketplace_source_add_disk(sources, project.path())).id, "my-t-am");
  EXPECT_EQ(must(marketplace_source_add_disk(sources, project / "b")).id, "my-team-2");
  // "b/.." is the project folder again, so a different spelling does not get it added twice.
  EXPECT_THAT(marketplace_source_add_disk(sources, project / "b/.."),
              FailsWith("That marketplace is already added."));

  must(marketplace_source_remove(sources, "my-team"));
  EXPECT_THAT(marketplace_source_remove(sources, "my-team"), FailsWith("That marketplace is not added."));
  // Removing a created marketplace takes away only its entry. Its folder is still there, and a new
  // one of the same name must not write into it.
  EXPECT_THAT(marketplace_source_create(sources, "my_team"),
              FailsWith(created.location + " already exists."));
}

TEST_F(MarketplaceSources, AGithubCopyIsReplacedOnlyByAGoodOne) {
  // The id is in lower case while the location keeps the spelling given. The manifest has no name,
  // so the id serves as the name.
  auto first = must(import_repository("Acme/Tools", "{}"));
  EXPECT_EQ(first, (Source{"github-acme-tools", protocol::MarketplaceSourceKind::Github, "github-acme-tools",
                           "Acme/Tools"}));
  // Fails on the broken manifest, and the read that follows shows that the earlier copy is still
  // in use.
  EXPECT_FALSE(import_repository("acme/tools", "{"));
  EXPECT_EQ(must(marketplace_source_read(sources, first)).name, "github-acme-tools");

  // Other letter case and another branch still mean the same repository, so the entry is replaced,
  // not added beside the first.
  auto second = must(import_repository("acme/tools/tree/v2", R"({"name":"New"})"));
  EXPECT_THAT(listed(), ElementsAre(second));
  must(marketplace_source_remove(sources, second.id));
  // Unlike a created marketplace, an imported copy is deleted together with its entry.
  EXPECT_THAT(home.files(), ElementsAre(".zuvo/marketplace/sources.json"));
}

// After the next start, the list and the folders agree: the whole change is there or none of it.
TEST_F(MarketplaceSources, ACrashLeavesAChangeWholeOrUndone) {
  // Written once for all cases: `fresh` clears only the home, so the folder to add stays in place.
  project.file(marketplace_manifest_path, R"({"name":"Team"})");
  auto fresh = [&] { std::ignore = os::remove_tree(home / ".zuvo"); };
  auto imported = [&] {
    fresh();
    must(import_repository("acme/tools", "{}"));
  };
  auto import = [this](std::string manifest) {
    // The manifest is captured by copy, because the returned function runs long after the argument
    // is gone.
    return [this, manifest] { return import_repository("acme/tools", manifest).has_value(); };
  };
  const testing::CrashCase cases[] = {
      {"create", fresh, [&] { return marketplace_source_create(sources, "team").has_value(); }},
      {"add a folder", fresh,
       [&] { return marketplace_source_add_disk(sources, project.path()).has_value(); }},
      {"import", fresh, import(R"({"name":"One"})")},
      {"import again", imported, import(R"({"name":"Two"})")},
      {"remove", imported,
       [&] { return marketplace_source_remove(sources, "github-acme-tools").has_value(); }},
  };
  for (const auto& crash : cases) {
    testing::expect_whole_or_undone_at_every_step(
        change_steps, crash, [&] { instructions::file_changes_recover(sources.zuvo_home, app_data.path()); },
        {home});
  }
}

TEST_F(MarketplaceSources, ADamagedListIsSetAsideAndOverlappingChangesAreKept) {
  // The first change to run finds a list it cannot read, moves it aside and starts a new one; the
  // other five must add to that new list.
  home.file(".zuvo/marketplace/sources.json", "{broken");
  {
    std::vector<std::jthread> threads;
    for (auto name : {"a", "b", "c", "d", "e", "f"}) {
      threads.emplace_back([this, name] { EXPECT_TRUE(marketplace_source_create(sources, name)); });
    }
  }
  EXPECT_THAT(listed(), SizeIs(6));
  EXPECT_EQ(home.read(".zuvo/marketplace/sources.json.damaged"), "{broken");
}

TEST_F(MarketplaceSources, AListWhoseSourceGivesAMemberTwiceReadsAsEmpty) {
  home.file(".zuvo/marketplace/sources.json",
            R"({"sources":[{"id":"a","id":"b","kind":"disk","name":"x","location":"/x"}]})");
  // The whole list reads as empty, and loading it is not an error.
  EXPECT_THAT(listed(), IsEmpty());
}

TEST_F(MarketplaceSources, AnIdCannotNameAFolderElsewhere) {
  home.file(".zuvo/skills/keep").folder(".zuvo/marketplace/cache");
  // From .zuvo/marketplace/cache, this id would lead to .zuvo/skills. It therefore gets no root
  // folder, and removing the source drops the entry without touching the skills.
  home.file(".zuvo/marketplace/sources.json",
            R"({"sources":[{"id":"../../skills","kind":"github","name":"x","location":"a/b"}]})");
  EXPECT_FALSE(marketplace_source_root(sources, listed().at(0)));
  must(marketplace_source_remove(sources, "../../skills"));
  EXPECT_TRUE(home.has(".zuvo/skills/keep"));
}

}  // namespace
}  // namespace zuvo::plugins
