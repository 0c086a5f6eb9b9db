/*
 * Checks the guard against real temporary folders, with links that lead inside, outside, nowhere
 * and to themselves. Each test builds a project tree, points a guard at it, and compares either
 * the exact refusal text or the files left on disk. Several also list a second folder outside the
 * project, since a refusal is worth little if something was written before it. The last test
 * covers the record of trusted folders, which has to see through links in the same way.
 */
#include "project/sandbox/path_guard.h"

#include "project/sandbox/trusted_roots.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::sandbox {
namespace {

using namespace zuvo::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shown with no "Invalid path: " before it, unlike the refusals of paths that are malformed or
// unsuitable.
constexpr auto escaped = "Path escaped workspace root";

// Leaves the guard writable and without a spill scope; a test that needs either sets it itself.
PathGuard guard_of(const TempDir& project) {
  return {.root = project.path()};
}

TEST(PathGuard, RefusesEveryWayOutOfTheWorkspace) {
  TempDir outside;
  // "new" is a dangling link, because nothing named "new" exists in the outside folder. Taken for
  // a name that is merely free, it would let a write create the file out there.
  auto project =
      TempProject().folder("a").sibling("-secrets").link("out", outside.path()).link("new", outside / "new");
  auto guard = guard_of(project);
  // The last path catches a comparison by text alone: the name of the sibling folder begins with
  // the project's whole name, yet it is not inside it.
  for (auto path :
       {"..", "../x", "a/../../x", "/etc/passwd", "out/x", "new", "new/x", "../project-secrets/key"}) {
    EXPECT_THAT(guard.resolve(path), FailsWith(escaped)) << path;
    EXPECT_THAT(guard.write(path, "x"), FailsWith(escaped)) << path;
  }
  // Nothing can be resolved through a folder that does not exist, so ".." after one is refused as
  // malformed and not as an escape.
  EXPECT_THAT(guard.resolve("missing/../../x"), FailsWith("Invalid path: Path has no file name"));
  // The length is given because a plain literal would end at the NUL and arrive as "a".
  EXPECT_THAT(guard.resolve(std::string("a\0b", 3)), FailsWith("Invalid path: Path contains NUL byte"));
  EXPECT_THAT(outside.files(), IsEmpty());
}

TEST(PathGuard, ResolvesLinksAndPathsThatDoNotExistYet) {
  auto project =
      TempProject().folder("real").link("alias", "real").link("loop", "loop").link("../via", "project");
  // The root itself is named through a link beside the project, so the results below must come
  // back under the real folder and not under "via".
  PathGuard guard{.root = project / "../via"};
  EXPECT_EQ(must(guard.resolve("")), project.path());
  // The link is followed, "." and the final slash go, and the two missing names are appended:
  // alias/./new/file/ becomes real/new/file.
  EXPECT_EQ(must(guard.resolve("alias/./new/file/")), project / "real/new/file");
  EXPECT_EQ(must(guard.folder(project / "alias")).folder, project / "real");
  EXPECT_THAT(guard.folder("absent"), FailsWith("Invalid path: Not a directory"));
  // A link to itself keeps its system error, so the caller can tell it from an escape.
  EXPECT_EQ(guard.resolve("loop").error().os_code, ELOOP);
}

TEST(PathGuard, WritingCreatesFoldersAndKeepsAScriptExecutable) {
  auto project = TempProject().script("run.sh", "old");
  auto guard = guard_of(project);
  must(guard.write("a/b/c.txt", "new"));
  must(guard.write("run.sh", "new"));
  // An empty path means the root, which exists as a folder and so cannot be replaced by a file.
  EXPECT_THAT(guard.write("", "x"), FailsWith("IO Error: Is a directory (os error 21)"));
  EXPECT_THAT((PathGuard{.root = "/"}).write(".", "x"), FailsWith("Invalid path: No parent directory"));
  EXPECT_TRUE(os::is_executable(project / "run.sh"));
  EXPECT_EQ(project.read("run.sh"), "new");
  // The exact list also shows that replacing a file leaves no temporary one behind.
  EXPECT_THAT(project.files(), ElementsAre("a/b/c.txt", "run.sh"));
}

TEST(PathGuard, AnUntrustedWorkspaceCanOnlyBeRead) {
  auto project = TempProject().file("a", "text");
  PathGuard guard{.root = project.path(), .read_only = true};
  EXPECT_EQ(must(must(guard.open("a")).read_all()), "text");
  // Each change would be possible in a trusted workspace, as "a" exists and "b" is free, so only
  // the flag can be the cause of the refusal.
  for (const auto& change :
       {guard.write("a", ""), guard.copy("a", "b"), guard.move("a", "b"), guard.remove("a")})
    EXPECT_THAT(change, FailsWith("Workspace is untrusted and operation requires write access"));
}

TEST(PathGuard, CopyAndMoveOverwriteNothing) {
  TempDir outside;
  auto project = TempProject().file("dir/a").file("b").link("dangling", outside / "new");
  auto guard = guard_of(project);
  // The dangling link counts as a taken name, though its target does not exist; copying through it
  // would create a file outside. In the last case the parent exists but is a file.
  std::tuple<const char*, const char*, std::string> cases[] = {
      {".", "x", "Cannot change the workspace root"},
      {"absent", "x", "Nothing at that path"},
      {"b", "dir/a", "Something with that name already exists"},
      {"b", "dangling", "Something with that name already exists"},
      {"b", "b/below", "The destination folder does not exist"},
  };
  // Every call fails and changes nothing, so copy and move can share one project and the later
  // cases still find the same tree.
  for (const auto& [from, to, reason] : cases) {
    EXPECT_THAT(guard.copy(from, to), FailsWith("Invalid path: " + reason)) << from << " " << to;
    EXPECT_THAT(guard.move(from, to), FailsWith("Invalid path: " + reason)) << from << " " << to;
  }
  EXPECT_THAT(guard.copy("dir", "dir/in"), FailsWith("Invalid path: Cannot copy a folder into itself"));
  EXPECT_THAT(guard.move("dir", "dir/in"), FailsWith("Invalid path: Cannot move a folder into itself"));
  // The root is recognised after resolving, so a roundabout name for it does not help.
  EXPECT_THAT(guard.remove("dir/.."), FailsWith("Invalid path: Cannot change the workspace root"));
  EXPECT_THAT(outside.files(), IsEmpty());
}

TEST(PathGuard, CopyingAFolderLeavesItsLinksOut) {
  auto project = TempProject().script("dir/deep/run", "").link("dir/out", "/etc");
  must(guard_of(project).copy("dir", "copy"));
  // The listing counts links too: "dir/out" is there and "copy/out" is not.
  EXPECT_THAT(project.files(), ElementsAre("copy/deep/run", "dir/deep/run", "dir/out"));
  EXPECT_TRUE(os::is_executable(project / "copy/deep/run"));
}

TEST(PathGuard, MovingAndRemovingActOnALinkAndNotItsTarget) {
  auto outside = TempDir().file("kept").link("link", "kept");
  auto project =
      TempProject().file("dir/a").link("one", "dir").link("two", "dir").link("out", outside.path());
  auto guard = guard_of(project);
  // Acting on the link itself does not excuse where it lies: its parent folder resolves to the
  // outside one.
  EXPECT_THAT(guard.remove("out/link"), FailsWith(escaped));
  must(guard.remove("out"));
  // A final slash would normally make the system follow the link; here it must still remove "one"
  // and leave "dir" alone.
  must(guard.remove("one/"));
  must(guard.move("two", "moved"));
  EXPECT_THAT(project.files(), ElementsAre("dir/a", "moved"));
  EXPECT_THAT(outside.files(), ElementsAre("kept", "link"));
}

TEST(PathGuard, OpensSavedOutputsAndNothingElseOutside) {
  auto spill = TempDir().file("out.txt", "saved").folder("sub").link("link", "/etc/passwd");
  TempProject project;
  auto guard = guard_of(project);
  EXPECT_THAT(guard.open(spill / "out.txt"), FailsWith(escaped));

  guard.spill_read_scope = spill.path();
  EXPECT_EQ(must(must(guard.open(spill / "out.txt")).read_all()), "saved");
  // Even a detour that ends at the saved file is refused, as are a link out of the folder, the
  // folder itself and a missing name.
  for (auto path : {"sub/../out.txt", "link", "", "absent"})
    EXPECT_THAT(guard.open(spill / path), FailsWith(escaped)) << path;
  EXPECT_THAT(guard.open(spill / "sub"), FailsWith("Invalid path: Not a file"));
  // The scope widens reading only.
  EXPECT_THAT(guard.write(spill / "out.txt", ""), FailsWith(escaped));
}

TEST(TrustedRoots, TrustCoversAFolderByAnyNameButNotWhatIsInIt) {
  auto project = TempProject().folder("sub").link("../alias", "project");
  TrustedRoots roots;
  // Trust is set through a link and asked for by the real name, then withdrawn the other way
  // round, so both names must lead to one entry.
  roots.set(project / "../alias", true);
  EXPECT_FALSE(roots.is_untrusted(project.path()));
  EXPECT_TRUE(roots.is_untrusted(project / "sub"));
  roots.set(project.path(), false);
  EXPECT_TRUE(roots.is_untrusted(project / "../alias"));
}

}  // namespace
}  // namespace zuvo::sandbox
