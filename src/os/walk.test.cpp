/*
 * Runs the walk over small temporary trees and compares the names it yields. For the ignore rules
 * git itself is the reference: its own listing of the same tree must equal the walk's, on one
 * thread and on four. The other tests state their expected names outright and cover overrides,
 * limits, unreadable folders, order and early ends.
 */
#include "os/walk.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "support/result.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using ::testing::ElementsAre;
using testing::must;
using testing::TempProject;
using Names = std::vector<std::string>;

// Everything but folders, sorted.
Names walked(const Path& root, const WalkOptions& options = {}, size_t threads = 1) {
  // The visitors of all threads are copies of one lambda that refers to the same list, so they
  // need a common lock.
  std::mutex mutex;
  Names names;
  auto visit = [&](const WalkEntry& entry) {
    std::lock_guard lock(mutex);
    if (!entry.is_folder()) names.emplace_back(entry.relative);
    return Walk::Continue;
  };
  EXPECT_TRUE(walk_parallel(root, options, threads, {}, [&] { return visit; }));
  // Parallel walks have no fixed order, and the file system's is not known either.
  std::ranges::sort(names);
  return names;
}

Names listed_by_git(const Path& folder) {
  // Lists tracked and untracked files that are not ignored. With -z each name ends in a NUL and is
  // written raw, so names with odd characters compare equal.
  auto command = fmt::format("git -C '{}' ls-files -z -co --exclude-standard > ~/listed", folder.string());
  EXPECT_EQ(std::system(command.c_str()), 0);
  auto listing = must(read_bytes(Path(std::getenv("HOME")) / "listed"));
  auto pieces = text::split(listing, std::string_view("\0", 1));
  // The NUL after the last name leaves an empty piece at the end, which is dropped.
  Names names(pieces.begin(), pieces.end() - 1);
  std::ranges::sort(names);
  return names;
}

TEST(Walk, AgreesWithGitOnNestedAndNegatedRules) {
  testing::TempHome home;
  home.file(".gitconfig", "[core]\n\texcludesFile = ~/global # mine\n").file("global", "*.bak\n*.swp\n");
  TempProject project;
  ASSERT_EQ(std::system(fmt::format("git init -q '{}'", project.path().string()).c_str()), 0);
  // This first file lies above the repository, where git does not look. If the walk obeyed its
  // "*", it would find nothing.
  project.file("../.gitignore", "*\n")
      .file(".git/info/exclude", "private\n!kept.swp\n")
      .file(".gitignore",
            "# note\r\n*.log\r\n!keep.log\n/top\nbuild/\n!build/saved\ndocs/**/*.pdf\nout/*\n!out/in\n"
            "\\#hash\nspace\\ \ntrailing  \n{a,b}\n[bad\nv[0-9]?\n**/deep/x\nall/**\n!kept.bak\na/b/*.c\n")
      .file("a/.gitignore", "!*.log\nkeep.log\n/here\nb/gone\n")
      .file("a/b/.gitignore", "!private\n*.txt\n");
  // Every folder gets the same names, so each rule is tried at several depths, both where it
  // should match and where an anchor, a negation or a deeper file changes the outcome.
  for (Path folder :
       {"", "a", "a/b", "a/b/c", "build", "docs", "docs/x/y", "out", "a/deep", "all", "all/z"}) {
    for (auto name : {"x.log",  "keep.log", "top",      "saved", "r.pdf",    "in",   "#hash",
                      "space ", "trailing", "{a,b}",    "v1x",   "private",  "here", "gone",
                      "n.txt",  "o.bak",    "kept.bak", "o.swp", "kept.swp", "m.c",  ".hidden"}) {
      project.file(folder / name);
    }
  }
  // A file and a link named "build" must survive the pattern "build/", which applies to folders
  // alone.
  project.file("a/build").file("a/deep/x").link("a/b/build", "c");

  // Git lists hidden files but not its own folder, so the walk is set to do likewise.
  WalkOptions options{.include_hidden = true, .filter = [](auto& entry) { return entry.name != ".git"; }};
  // Starting at a/b checks that rules from the folders above the root are gathered too.
  for (auto root : {project.path(), project / "a/b"}) {
    EXPECT_EQ(walked(root, options), listed_by_git(root));
    EXPECT_EQ(walked(root, options, 4), listed_by_git(root));
  }
}

TEST(Walk, HonoursRulesOutsideARepositoryAndCanLeaveOutGits) {
  auto project = TempProject().file("../.gitignore", "*.o\n*.a\n").file(".ignore", "*.tmp\n!*.a\n");
  project.file("x.o").file("x.a").file("x.tmp").file(".env");
  // "!*.a" in .ignore wins over "*.a" in the .gitignore above. x.o and x.tmp are ignored, and .env
  // is hidden.
  EXPECT_THAT(walked(project.path()), ElementsAre("x.a"));
  EXPECT_THAT(walked(project.path(), {.use_git_rules = false}), ElementsAre("x.a", "x.o"));
}

TEST(Walk, OverridesBeatIgnoreFilesButNotTheFilter) {
  auto project = TempProject().file(".gitignore", "built.ts\n");
  for (auto name : {"built.ts", ".rc.ts", "a.js", "src/b.tsx", "src/b.d.ts", "dist/c.ts"}) project.file(name);
  WalkOptions options{.filter = [](auto& entry) { return entry.name != "dist"; }};
  must(options.overrides.add("*.{ts,tsx}"));
  must(options.overrides.add("!*.d.ts"));
  // ".rc.ts" is admitted though hidden and "built.ts" though ignored. "a.js" matches no pattern,
  // "src/b.d.ts" is taken out by the later "!" pattern, and "dist" is never entered, although c.ts
  // would match.
  EXPECT_THAT(walked(project.path(), options), ElementsAre(".rc.ts", "built.ts", "src/b.tsx"));
}

TEST(Walk, KeepsToDepthAndSizeAndExemptsTheRoot) {
  auto project = TempProject().file(".r/small", "123").file(".r/large", "1234").file(".r/sub/deep");
  // The root's own leading dot does not hide it. At depth 1 "sub" is visited but not entered.
  EXPECT_THAT(walked(project / ".r", {.max_depth = 1}), ElementsAre("large", "small"));
  // The limit is inclusive: 3 bytes pass, 4 do not.
  EXPECT_THAT(walked(project / ".r", {.max_file_size = 3}), ElementsAre("small", "sub/deep"));
}

TEST(Walk, SurvivesALinkLoopAndFoldersThatCannotBeRead) {
  auto project = TempProject().link("a/loop", "..").file("vanishing/x").folder("locked");
  must(set_mode(project / "locked", 0));
  // Root can read a locked folder, but not one that has gone by the time it is entered.
  auto remove_on_sight = [&](const WalkEntry& entry) {
    // The filter runs after the parent was listed and before the folder is opened, which makes the
    // opening fail.
    if (entry.name == "vanishing") project.remove("vanishing");
    return true;
  };
  EXPECT_THAT(walked(project.path(), {.filter = remove_on_sight}), ElementsAre("a/loop"));
  EXPECT_THAT(walked(project / "missing"), ElementsAre());
  must(set_mode(project / "locked", 0700));
}

TEST(Walk, GoesDepthFirstAndEndsWhenAsked) {
  auto project = TempProject().file("a/x").file("b/x").file("c/x");
  std::vector<size_t> depths;
  EXPECT_FALSE(walk(project.path(), {}, {}, [&](const WalkEntry& entry) {
    depths.push_back(entry.depth);
    return depths.size() < 4 ? Walk::Continue : Walk::Stop;
  }));
  // Each folder is followed by its file, whichever folder the file system lists first. The fourth
  // visit ends the walk, so the third folder is not reached.
  EXPECT_THAT(depths, ElementsAre(1, 2, 1, 2));

  Cancel cancel;
  auto cancel_at_once = [&](const WalkEntry&) {
    cancel.cancel();
    return Walk::Continue;
  };
  // The visitor returns Continue throughout, so the false result can come only from the token.
  EXPECT_FALSE(walk_parallel(project.path(), {}, 4, cancel, [&] { return cancel_at_once; }));
}

}  // namespace
}  // namespace zuvo::os
