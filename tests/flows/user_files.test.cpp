// Kills the back end at random moments of changes to the user's files, and checks what the next start
// finds: every skill and plugin whole or absent, nothing staged left behind, and a registry that agrees with
// the folders. Whatever moment a kill lands on, that must hold, so the random moments make no test flaky.
// CI kills a few times a change; for a measurement, ask for more against the optimised build:
//
//   ZUVO_TEST_KILLS=100 ZUVO_TEST_DRIVER=build/release/bin/zuvo-driver build/check/bin/flows_tests \
//     --gtest_filter='UserFiles.*'
//
// The unit tests of each change stop it at every step as well.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

#include "os/folder.h"
#include "support/driver.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

// How many kills a change gets: a handful by default, ZUVO_TEST_KILLS for a measurement.
const int kills = [] {
  const char* asked = std::getenv("ZUVO_TEST_KILLS");
  return asked ? std::max(1, std::atoi(asked)) : 8;
}();
constexpr int skill_files = 90;  // beside its SKILL.md

struct Tally {
  int whole = 0;
  int absent = 0;
  int broken = 0;
};

// Anything that a change stages, under any name that it ever used.
std::vector<std::string> leftovers(const Path& folder) {
  std::vector<std::string> found;
  std::function<void(const Path&)> visit = [&](const Path& at) {
    for (const auto& entry : os::list_folder(at).value_or(std::vector<os::FolderEntry>())) {
      auto path = at / entry.name;
      if (entry.name.starts_with(".zuvo-change-") || entry.name.starts_with(".installing-") ||
          (at.filename() == ".changes" && entry.kind == os::FileKind::File)) {
        found.push_back(path.string());
      } else if (entry.kind == os::FileKind::Folder) {
        visit(path);
      }
    }
  };
  visit(folder);
  return found;
}

size_t count_files(const Path& folder) {
  size_t count = 0;
  for (const auto& entry : os::list_folder(folder).value_or(std::vector<os::FolderEntry>()))
    count += entry.kind == os::FileKind::Folder ? count_files(folder / entry.name) : 1;
  return count;
}

void sleep_at_random(std::mt19937& random) {
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 50'000)(random)));
}

json::Object plugin_detail() {
  auto skills = json::array();
  for (int number = 0; number < 8; ++number) {
    auto files = json::object({{"SKILL.md", fmt::format("---\nname: s{}\n---\nBody", number)}});
    for (int file = 0; file < 6; ++file) files.emplace(fmt::format("docs/{}.md", file), "text");
    skills.push_back(json::object({{"name", fmt::format("s{}", number)}, {"files", files}}));
  }
  return json::object({{"slug", "kit"},
                       {"name", "Kit"},
                       {"version", "1"},
                       {"skills", skills},
                       {"rules", json::array({json::object({{"name", "ts"}, {"content", "Be strict"}})})},
                       {"commands", json::array({json::object({{"name", "git:commit"}, {"content", "Go"}})})},
                       {"hooks", R"({"RunEnd": [{"hooks": [{"command": "true"}]}]})"_json}});
}

const std::vector<std::string> plugin_files = [] {
  std::vector<std::string> files = {"commands/git/commit.md", "plugin-hooks/acme--kit.json",
                                    "rules/kit-ts.md"};
  for (int number = 0; number < 8; ++number) {
    files.push_back(fmt::format("skills/s{}/SKILL.md", number));
    for (int file = 0; file < 6; ++file) files.push_back(fmt::format("skills/s{}/docs/{}.md", number, file));
  }
  return files;
}();

// Whether the registry lists the plugin, and how many of its files are there.
std::pair<bool, size_t> plugin_state(Driver& driver) {
  bool listed = driver.ok("marketplace_installed").as_array().size() == 1;
  size_t present = 0;
  for (const auto& file : plugin_files) present += driver.home().has(Path(".zuvo") / file) ? 1 : 0;
  return {listed, present};
}

json::Object install_arguments() {
  return json::object(
      {{"marketplace", "acme"}, {"plugin", plugin_detail()}, {"scope", "user"}, {"trustConfirmed", true}});
}

TEST(UserFiles, KillsDuringSkillImportLeaveEverySkillWholeOrAbsent) {
  TempDir source;
  source.file("SKILL.md", "---\nname: big\n---\nBody");
  for (int number = 0; number < skill_files; ++number)
    source.file(fmt::format("part{}/{}.md", number % 3, number), std::string(2000, 'x'));
  Driver driver;
  std::mt19937 random(33);
  Tally tally;
  auto skill = driver.home() / ".zuvo/skills/big";
  auto import = [&] {
    return driver.send("skill_import",
                       json::object({{"scope", "user"}, {"source", (source / "SKILL.md").string()}}));
  };
  for (int kill = 0; kill < kills; ++kill) {
    import();
    sleep_at_random(random);
    driver.kill_and_restart();
    EXPECT_THAT(leftovers(driver.home() / ".zuvo"), ::testing::IsEmpty()) << kill;
    auto files = count_files(skill);
    if (files == 0 && !driver.home().has(".zuvo/skills/big")) {
      ++tally.absent;
      EXPECT_TRUE(driver.answer(import())) << kill;
    } else if (files == skill_files + 1) {
      ++tally.whole;
    } else {
      ++tally.broken;
      ADD_FAILURE() << "kill " << kill << " left " << files << " files";
    }
    must(os::remove_tree(skill));
  }
  fmt::print("skill import: {} kills, {} whole, {} absent, {} broken\n", kills, tally.whole, tally.absent,
             tally.broken);
}

TEST(UserFiles, KillsDuringPluginChangesLeaveTheRegistryAndTheFilesAgreeing) {
  Driver driver;
  std::mt19937 random(34);
  for (std::string_view change : {"install", "uninstall"}) {
    Tally tally;
    for (int kill = 0; kill < kills; ++kill) {
      if (change == "install") {
        driver.send("marketplace_install", install_arguments());
      } else {
        driver.ok("marketplace_install", {{"marketplace", "acme"},
                                          {"plugin", plugin_detail()},
                                          {"scope", "user"},
                                          {"trustConfirmed", true}});
        driver.send("marketplace_uninstall",
                    json::object({{"marketplace", "acme"}, {"slug", "kit"}, {"scope", "user"}}));
      }
      sleep_at_random(random);
      driver.kill_and_restart();
      EXPECT_THAT(leftovers(driver.home() / ".zuvo"), ::testing::IsEmpty()) << change << kill;
      auto [listed, present] = plugin_state(driver);
      if (listed && present == plugin_files.size()) {
        ++tally.whole;
      } else if (!listed && present == 0) {
        ++tally.absent;
        EXPECT_TRUE(driver.answer(driver.send("marketplace_install", install_arguments()))) << change << kill;
        EXPECT_EQ(plugin_state(driver), std::pair(true, plugin_files.size())) << change << kill;
      } else {
        ++tally.broken;
        ADD_FAILURE() << change << " kill " << kill << ": listed " << listed << ", " << present << " files";
      }
      driver.ok("marketplace_uninstall", {{"marketplace", "acme"}, {"slug", "kit"}, {"scope", "user"}});
      EXPECT_EQ(plugin_state(driver), std::pair(false, size_t{0})) << change << kill;
    }
    fmt::print("plugin {}: {} kills, {} whole, {} absent, {} broken\n", change, kills, tally.whole,
               tally.absent, tally.broken);
  }
}

}  // namespace
}  // namespace zuvo::testing
