/*
 * Checks how plugins are added, updated and removed by comparing the files and the registry that
 * each operation leaves in temporary folders. The fixture's `sources` says where the home and
 * project are; tests pass it, or a changed copy, to the calls and then inspect `home`, `project`
 * and the reports. Many tests plant a foreign file, a damaged registry or an obstacle first,
 * because what must stay untouched matters as much as what is written. Crash and failure cases
 * compare whole states, and the last test drives the organization's sync over the same registry.
 */
#include "project/plugins/install.h"

#include "base/text.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/rules/rules.h"
#include "project/plugins/org_plugins.h"
#include "project/plugins/registry.h"
#include "support/crash_steps.h"
#include "support/instruction_folders.h"
#include "support/result.h"

namespace zuvo::plugins {
namespace {

using namespace ::testing;
using protocol::InstallScope;
using protocol::PluginDetail;
using testing::FailsWith;
using testing::must;

// Relative to the home for both scopes: a project's folder holds no registry, so it is empty again
// after a project uninstall.
constexpr char registry_file[] = ".zuvo/marketplace/installed.json";

// The default content is "v1", so a test that passes "v2" can tell an update from a file left
// alone.
protocol::PluginSkill skill(std::string name, std::string content = "v1") {
  return {.name = std::move(name), .files = {{"SKILL.md", std::move(content)}}};
}

struct Install : Test, testing::InstructionFolders {
  // Holds at least one item of each kind. `theirs` collides only where a test plants that folder
  // first, `git:commit` becomes the nested file git/commit.md, and `Other` is a hook event that
  // cannot be installed, so it counts as unsupported. The comma inside the braces of the first
  // glob checks that a glob is not split when the rule is read back.
  PluginDetail kit{
      .slug = "kit",
      .name = "Kit",
      .version = "1",
      .skills = {skill("lint"), skill("theirs")},
      .rules = {{"ts", "Be strict", {"*.{ts,tsx}", "lib/**"}}},
      .commands = {{"git:commit", "Commit"}},
      .mcp_servers = {{.name = "db", .transport = "stdio", .command = "db"}},
      .hooks = {{"RunEnd", must(json::parse(R"([{"hooks":[{"command":"true"}]}])"))}, {"Other", {}}}};

  // The space in the marketplace name stays in the registry and in server ids such as `plugin:my
  // market:kit:db`, but becomes an underscore in the hook file's name.
  auto install(const PluginDetail& plugin, InstallScope scope = InstallScope::User) {
    return plugin_install(sources, "my market", plugin, scope);
  }
  auto installed() { return must(installed_plugins_load(sources)); }

  // Maps each file in the home to its content, so comparing two snapshots also catches a file that
  // was rewritten in place. The project folder is not covered.
  std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> contents;
    for (const auto& file : home.files()) contents[file] = home.read(file);
    return contents;
  }
};

TEST_F(Install, UpdateAndUninstallLeaveExactlyTheRightFilesAndSpareForeignOnes) {
  // Must be there before the install: the skill of the same name is then skipped and stays out of
  // the registry entry, which is why the uninstall below cannot delete it.
  home.file(".zuvo/skills/theirs/SKILL.md", "Foreign");
  auto report = must(install(kit));
  EXPECT_THAT(report.skipped, ElementsAre("skill `theirs` already exists"));
  EXPECT_EQ(report.unsupported, 1u);
  EXPECT_THAT(home.files(), ElementsAre(".zuvo/commands/git/commit.md", registry_file,
                                        ".zuvo/plugin-hooks/my_market--kit.json", ".zuvo/rules/kit-ts.md",
                                        ".zuvo/skills/lint/SKILL.md", ".zuvo/skills/theirs/SKILL.md"));
  // The whole entry is compared as text, so a renamed or reordered member fails here. `hookCount`
  // is 1 because `Other` is not counted.
  EXPECT_EQ(json::write(installed()),
            R"([{"marketplace":"my market","slug":"kit","name":"Kit","version":"1","scope":"user",)"
            R"("projectRoot":null,"skills":["lint"],"rules":["kit-ts.md"],"commands":["git/commit.md"],)"
            R"("hooks":["my_market--kit.json"],"hookCount":1,"mcpServers":["plugin:my market:kit:db"],)"
            R"("managed":false}])");
  EXPECT_EQ(instructions::rules_load(sources).at(0).globs, kit.rules[0].paths);

  // The new version has one skill only, so the old rule, command and hook files must go. The
  // server and hook approvals are not deleted here but reported as stale, for the caller to drop.
  auto update = must(install({.slug = "kit", .skills = {skill("lint", "v2")}}));
  EXPECT_EQ(update, (protocol::PluginInstallReport{.installed_skills = {"lint"},
                                                   .stale_mcp_ids = report.mcp_ids,
                                                   .stale_hook_files = report.hook_files,
                                                   .updated = true}));
  EXPECT_EQ(home.read(".zuvo/skills/lint/SKILL.md"), "v2");
  // The update deleted the only file in this folder, so the folder goes with it; compare the next
  // test, where the user deleted that file.
  EXPECT_FALSE(home.has(".zuvo/commands/git"));

  // A skill folder counts as one, however many files it holds.
  EXPECT_EQ(must(plugin_uninstall(sources, "my market", "kit", InstallScope::User)).deleted, 1u);
  EXPECT_THAT(snapshot(), ElementsAre(Pair(registry_file, "{\n  \"plugins\": []\n}"),
                                      Pair(".zuvo/skills/theirs/SKILL.md", "Foreign")));
}

// The user deleted the command, and the folder that held it may be theirs now.
TEST_F(Install, UpdateAndUninstallSpareACommandFolderWhoseFileTheyDidNotDelete) {
  must(install(kit));
  must(os::remove_file(home / ".zuvo/commands/git/commit.md"));
  // installed_command_files() passes over a file that is already gone, so its folder is not among
  // those to prune, even though it is empty.
  must(install({.slug = "kit", .skills = {skill("lint")}}));
  EXPECT_TRUE(home.has(".zuvo/commands/git"));

  // Puts the command back, so that the uninstall meets the same situation as the update did.
  must(install(kit));
  must(os::remove_file(home / ".zuvo/commands/git/commit.md"));
  must(plugin_uninstall(sources, "my market", "kit", InstallScope::User));
  EXPECT_TRUE(home.has(".zuvo/commands/git"));
}

// After the next start, the registry and the files agree: the whole change is there or none of it.
TEST_F(Install, ACrashLeavesTheInstallationWholeOrAsItWas) {
  // One change that rewrites a skill, adds another, and drops a skill and a command, so a crash
  // can fall between steps of different kinds.
  auto update = kit;
  update.skills = {skill("lint", "v2"), skill("new")};
  update.commands.clear();
  // Clears both folders, since one case installs into the project. A folder that is not there yet
  // is no error, hence the ignored results.
  auto fresh = [&] {
    std::ignore = os::remove_tree(home / ".zuvo");
    std::ignore = os::remove_tree(project / ".zuvo");
  };
  auto installed_kit = [&] {
    fresh();
    must(install(kit));
  };
  // Each case gives a name, the state to start from and the change to interrupt, which reports
  // whether it succeeded.
  const testing::CrashCase cases[] = {
      {"install", fresh, [&] { return install(kit).has_value(); }},
      {"update", installed_kit, [&] { return install(update).has_value(); }},
      {"uninstall", installed_kit,
       [&] { return plugin_uninstall(sources, "my market", "kit", InstallScope::User).has_value(); }},
      {"install in a project", fresh, [&] { return install(kit, InstallScope::Project).has_value(); }},
  };
  for (const auto& crash : cases) {
    // file_changes_recover() plays the part of the next start. Both folders are handed over
    // because the last case writes to the project while its registry entry goes to the home.
    testing::expect_whole_or_undone_at_every_step(
        change_steps, crash, [&] { instructions::file_changes_recover(sources.zuvo_home, app_data.path()); },
        {home, project});
  }
}

TEST_F(Install, AFailedUpdateLeavesTheOldVersion) {
  auto first = kit;
  // Without hooks the first version writes no hook file, which leaves that path free for the
  // obstacle below.
  first.hooks.clear();
  must(install(first));
  // Turns the hook file's path into a folder, so that an update with hooks cannot write its file
  // there.
  home.file(".zuvo/plugin-hooks/my_market--kit.json/in-the-way");
  // Taken after the obstacle is placed, because the obstacle too must survive the failed updates.
  auto before = snapshot();

  kit.skills = {skill("lint", "v2"), skill("more")};
  auto unwritable = kit;
  // Asks for SKILL.md both as a file and as a folder, which no disk can hold.
  unwritable.skills[1].files["SKILL.md/below-a-file"] = "";
  for (const auto& plugin : {unwritable, kit}) {
    EXPECT_THAT(install(plugin), FailsWith(StartsWith("Could not use the files: ")));
    // The snapshot includes the registry, so this also shows that the entry still describes
    // version one.
    EXPECT_EQ(snapshot(), before);
  }
}

// The only skill of the new version is skipped as foreign, so nothing is left to list. The call
// still succeeds, and the entry is removed rather than kept empty.
TEST_F(Install, AnUpdateThatAddsNothingDropsTheOldEntry) {
  must(install({.slug = "kit", .skills = {skill("lint")}}));
  home.file(".zuvo/skills/theirs/SKILL.md");
  must(install({.slug = "kit", .skills = {skill("theirs")}}));
  EXPECT_THAT(installed(), IsEmpty());
}

TEST_F(Install, RefusesAnUnsafeOrEmptyPluginBeforeWriting) {
  // Each plugin breaks one rule: a slug that climbs out, a main file in the wrong case, a file
  // path that climbs out, a rule name with a slash, a command with an empty part, an HTTP server
  // without a URL, and a hook event whose value is no list.
  const std::pair<PluginDetail, std::string> cases[] = {
      {{.slug = "../x"}, "plugin name `../x`"},
      {{.slug = "a", .skills = {{.name = "s", .files = {{"skill.md", ""}}}}}, "skill `s`"},
      {{.slug = "a", .skills = {{.name = "s", .files = {{"SKILL.md", ""}, {"../x", ""}}}}},
       "path `../x` in skill `s`"},
      {{.slug = "a", .rules = {{"a/b"}}}, "rule `a/b`"},
      {{.slug = "a", .commands = {{"a::b"}}}, "command `a::b`"},
      {{.slug = "a", .mcp_servers = {{.name = "m", .transport = "http"}}}, "MCP server `m`"},
      {{.slug = "a", .hooks = {{"RunEnd", 1}}}, "hooks: `RunEnd` must be a list"},
  };
  for (const auto& [plugin, detail] : cases) {
    EXPECT_THAT(install(plugin), FailsWith("The plugin was not added: " + detail));
  }
  // The same malformed value under an unsupported event is not an error in itself: the event is
  // passed over, and the plugin then has nothing to add.
  EXPECT_THAT(install({.slug = "a", .hooks = {{"Other", 1}}}),
              FailsWith("This plugin has nothing Zuvo can add yet."));
  // Not even an empty registry may be created by a refused install.
  EXPECT_THAT(home.files(), IsEmpty());
}

TEST_F(Install, AProjectMustBeTheOpenTrustedOne) {
  // Works on a copy, so the fixture's `sources` stays valid for the installs further down.
  auto refused = [&](auto change, InstallScope scope) {
    InstructionSources changed = sources;
    change(changed);
    return plugin_install(changed, "my market", kit, scope);
  };
  EXPECT_THAT(refused([](auto& s) { s.project_trusted = false; }, InstallScope::Project),
              FailsWith("Trust this project before adding things to it."));
  EXPECT_THAT(refused([](auto& s) { s.project_root.reset(); }, InstallScope::Project),
              FailsWith("Open a project first."));
  // The home is needed for the project scope as well, since the registry lives there.
  for (auto scope : {InstallScope::User, InstallScope::Project}) {
    EXPECT_THAT(refused([](auto& s) { s.zuvo_home.reset(); }, scope),
                FailsWith("The home folder could not be found."));
  }
  EXPECT_THAT(home.files(), IsEmpty());
  EXPECT_THAT(project.files(), IsEmpty());

  must(install(kit));
  must(install(kit, InstallScope::Project));
  // `root` is copied when the lambda is made, so it keeps naming the original project while
  // `sources.project_root` changes below.
  auto uninstall = [&, root = project.path().string()] {
    return plugin_uninstall(sources, "my market", "kit", InstallScope::Project, root);
  };
  sources.project_trusted = false;
  EXPECT_THAT(uninstall(), FailsWith("Trust this project before adding things to it."));
  sources.project_trusted = true;
  // Another project is open now, so the root passed in no longer matches and nothing may be
  // deleted.
  sources.project_root = home.path();
  EXPECT_THAT(uninstall(), FailsWith("Open a project first."));
  sources.project_root = project.path();
  EXPECT_THAT(must(uninstall()).mcp_ids, IsEmpty()) << "the user's installation still needs the server";
  EXPECT_THAT(project.files(), IsEmpty());
  EXPECT_THAT(uninstall(), FailsWith("That plugin is not added."));
}

TEST_F(Install, UninstallCountsWhatAnEntryListsTwiceOnce) {
  home.file(".zuvo/skills/lint/SKILL.md").file(".zuvo/rules/x.md").file(".zuvo/commands/git/commit.md");
  // Three items under six names: "./x.md" and "git//commit.md" are other spellings of the names
  // beside them, so the count must be 3. The entry also leaves out hooks, servers and
  // `projectRoot`, which the loader accepts.
  home.file(registry_file, R"({"plugins":[{"marketplace":"m","slug":"s","name":"","version":"","scope":"user",
      "skills":["lint","lint"],"rules":["x.md","./x.md"],"commands":["git/commit.md","git//commit.md"]}]})");
  EXPECT_EQ(must(plugin_uninstall(sources, "m", "s", InstallScope::User)).deleted, 3u);
  EXPECT_THAT(home.files(), ElementsAre(registry_file));
}

TEST_F(Install, UninstallPassesOverWhatCannotBeDeletedAndStillRemovesTheEntry) {
  must(install(kit));
  // Nothing stops root from deleting, so the name that the skill would be moved aside to is taken instead.
  change_steps.before_each = [&] {
    for (const auto& entry :
         os::list_folder(home / ".zuvo/skills").value_or(std::vector<os::FolderEntry>())) {
      if (entry.name.starts_with(".zuvo-change-")) home.file(Path(".zuvo/skills") / entry.name / "0.old/x");
    }
    return true;
  };
  auto report = must(plugin_uninstall(sources, "my market", "kit", InstallScope::User));
  // `theirs`, the rule, the command and the hook file make four; `lint` could not be moved and is
  // not counted.
  EXPECT_EQ(report.deleted, 4u);
  EXPECT_THAT(installed(), IsEmpty());
  EXPECT_THAT(home.files(), ElementsAre(registry_file, ".zuvo/skills/lint/SKILL.md"));
}

TEST_F(Install, NeverSavesOverADamagedRegistryNorObeysAHostileOne) {
  // Left without its closing brace, so that a case can either close it or first add a second
  // `slug`.
  std::string entry = R"({"marketplace":"m","slug":"old","name":"","version":"","scope":"user","skills":[],)"
                      R"("rules":[])";
  home.file(".zuvo/rules/keep.md").file("precious");
  // Only the form that is written is read: no record as a list of its fields, no scope as an object.
  for (const auto& damaged :
       {std::string(R"({"plugins":[{"slug":"old"}]})"), R"({"plugins":[)" + entry + R"(,"slug":"s"}]})",
        R"({"plugins":[)" + entry + R"(}],"plugins":[]})", "[[" + entry + "}]]",
        std::string(R"({"plugins":[["m","old","","","user",null,[],[]]]})"),
        R"({"plugins":[)" + text::replace_all(entry, R"("user")", R"({"user":null})") + "}]}"}) {
    home.file(registry_file, damaged);
    auto before = snapshot();
    // Loading treats a damaged registry as empty and does not fail, while installing refuses.
    // Saving on top of that empty list would lose the entries in the damaged file.
    EXPECT_THAT(installed(), IsEmpty()) << damaged;
    EXPECT_THAT(install(kit), FailsWith(HasSubstr("installed.json could not be read"))) << damaged;
    EXPECT_EQ(snapshot(), before);
  }

  // A member that is passed over may hold anything.
  home.file(registry_file, R"({"plugins":[)" + entry + R"(}],"other":[{"slug":1,"slug":2}]})");
  EXPECT_THAT(installed(), SizeIs(1));

  // From .zuvo/skills, "../rules" reaches the rules folder; from .zuvo/rules, "../../precious"
  // reaches the file in the home. Both names are passed over, and the uninstall still succeeds
  // with nothing deleted.
  home.file(registry_file, R"({"plugins":[{"marketplace":"m","slug":"s","name":"","version":"","scope":"user",
                               "skills":["../rules"],"rules":["../../precious"]}]})");
  EXPECT_EQ(must(plugin_uninstall(sources, "m", "s", InstallScope::User)).deleted, 0u);
}

TEST_F(Install, OverlappingChangesAreAllKept) {
  {
    // The inner block ends before the check, and each jthread joins as it is destroyed, so the
    // registry is read only after all eight installs.
    std::vector<std::jthread> threads;
    for (int number = 0; number < 8; ++number) {
      auto name = std::to_string(number);
      threads.emplace_back([this, name] { EXPECT_TRUE(install({.slug = name, .skills = {skill(name)}})); });
    }
  }
  EXPECT_THAT(installed(), SizeIs(8));
}

TEST_F(Install, TheOrganizationsSyncOwnsOnlyWhatItRequired) {
  auto offered = [](std::string slug, std::string version, bool required) {
    return protocol::OrgPlugin{.required = required,
                               .detail = {.slug = slug, .version = version, .skills = {skill(slug)}}};
  };
  auto sync = [&](std::vector<protocol::OrgPlugin> plugins) {
    return org_plugins_sync_apply(sources, plugins);
  };
  auto added = [](bool updated) {
    return VariantWith<OrgPluginInstalled>(
        Truly([=](const auto& result) { return result.report.updated == updated; }));
  };
  // Added with the default AddedBy::User although it comes from the organization's marketplace, so
  // no sync below may remove it, not even the one that offers nothing.
  must(plugin_install(sources, org_marketplace, offered("by-hand", "1", false).detail, InstallScope::User));

  // The failure of `Bad` does not stop the plugin after it, and one that is not required yields no
  // result at all.
  EXPECT_THAT(sync({offered("Bad", "1", true), offered("a", "1", true), offered("optional", "1", false)}),
              ElementsAre(VariantWith<protocol::PluginSyncFailure>(_), added(false)));
  EXPECT_THAT(sync({offered("a", "1", true)}), IsEmpty());
  // Versions are compared as text: "1.0" differs from "1" and so counts as an update.
  EXPECT_THAT(sync({offered("a", "1.0", true)}), ElementsAre(added(true)));
  // No longer required but still offered: the installed copy is neither updated to "2" nor
  // removed. Only when the offer disappears, in the next call, is it taken away.
  EXPECT_THAT(sync({offered("a", "2", false)}), IsEmpty());
  EXPECT_THAT(sync({}), ElementsAre(VariantWith<OrgPluginRemoved>(Field(&OrgPluginRemoved::slug, "a"))));
  EXPECT_THAT(home.files(), ElementsAre(registry_file, ".zuvo/skills/by-hand/SKILL.md"));

  protocol::OrgPluginsPayload payload{{offered("a", "1", true)}, "etag"};
  // A leftover temporary file must neither block the next save nor remain after it.
  app_data.file("cache/plugins.tmp", "left by a save that did not finish");
  must(org_plugins_cache_save(app_data / "cache", payload));
  EXPECT_EQ(org_plugins_cache_load(app_data / "cache"), payload);
  EXPECT_THAT(app_data.files(), ElementsAre("cache/plugins.json"));
  // A member given twice, in the plugin or deeper in one of its skills, makes the whole cache read
  // as empty, not just that plugin.
  for (auto repeated : {R"("id":"i","id":"j","slug":"a","name":"A")",
                        R"("id":"i","slug":"a","name":"A","skills":[{"name":"s","name":"t"}])"}) {
    app_data.file("cache/plugins.json", fmt::format(R"({{"plugins":[{{{}}}],"etag":"e"}})", repeated));
    EXPECT_EQ(org_plugins_cache_load(app_data / "cache"), protocol::OrgPluginsPayload()) << repeated;
  }
  must(org_plugins_cache_save(app_data / "cache", {}));
  EXPECT_EQ(app_data.read("cache/plugins.json"), R"({"plugins":[],"etag":null})");
  // The second round finds nothing to delete, which must also succeed.
  for (int time = 0; time < 2; ++time) must(org_plugins_cache_clear(app_data / "cache"));
  EXPECT_EQ(org_plugins_cache_load(app_data / "cache"), protocol::OrgPluginsPayload());
}

}  // namespace
}  // namespace zuvo::plugins
