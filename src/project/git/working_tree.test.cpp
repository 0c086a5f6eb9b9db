/*
 * Runs the git operations against real repositories in scratch folders, and checks the parsers and
 * failure messages on fixed text. Status and diff results are flattened into short lines, so one
 * comparison covers the names, the numbers and their order. The tests for untrusted folders plant
 * a script that leaves a file behind when it is started. They first expect no such file, then
 * repeat an operation as trusted and expect one, which proves that the script could have run.
 */
#include "base/text.h"
#include "project/git/branches.h"
#include "project/git/commit.h"
#include "project/git/diff_splitter.h"
#include "project/git/diffs.h"
#include "project/git/staging.h"
#include "project/git/status.h"
#include "project/git/test_repository.h"
#include "project/sandbox/output_capture.h"
#include "support/scoped_env.h"

namespace zuvo::git {
namespace {

using namespace zuvo::testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The index letter, the worktree letter, a space and the path: "A  x" is staged and unchanged
// since, while " M x" is changed but not staged.
Words entries(const Repository& repository) {
  Words lines;
  for (const auto& entry : must(status(repository)).entries)
    lines.push_back(entry.index + entry.worktree + " " + entry.path);
  return lines;
}

Words counts(const std::vector<protocol::GitFileDiff>& files) {
  Words lines;
  for (const auto& file : files) lines.push_back(fmt::format("{} +{} -{}", file.path, file.plus, file.minus));
  return lines;
}

TEST(GitStatus, ReadsEveryKindOfHeader) {
  // "behind x" has no number and reads as 0, and the bare "ahead" lacks the space that the prefix
  // ends in, so the 3 before it stands. "[gone]" matches neither prefix. A record that opens with
  // "!" is dropped, which leaves no entries.
  const std::pair<const char*, const char*> cases[] = {
      {"## a/b...origin/a/b [ahead 2, behind 1]",
       R"({"branch": "a/b", "upstream": "origin/a/b", "ahead": 2, "behind": 1})"},
      {"## main...origin/main [gone]", R"({"upstream": "origin/main", "ahead": 0, "behind": 0})"},
      {"## main...origin/main [ahead 3, behind x, ahead]", R"({"ahead": 3, "behind": 0})"},
      {"## No commits yet on trunk", R"({"branch": "trunk", "upstream": null})"},
      {"## HEAD (no branch)", R"({"branch": "HEAD"})"},
      {"!! ignored", R"({"branch": null, "entries": []})"},
  };
  for (auto [listing, expected] : cases) EXPECT_THAT(parse_status(listing), HasJson(expected));
}

TEST(GitStatus, ListsFilesBeforeTheFirstCommitAndAMoveAsTwo) {
  TestRepository project;
  project.file("größe.txt", "1\n2\n").file("new dir/x", "1\n");
  must(stage(project.open(), {"größe.txt"}));
  // With -z git neither quotes nor escapes the "ö" and the space. The file in the new folder has a
  // line of its own because status asks for all untracked files.
  EXPECT_EQ(entries(project.open()), (Words{"A  größe.txt", "?? new dir/x"}));
  EXPECT_EQ(counts(must(all_diffs(project.open()))), (Words{"größe.txt +2 -0", "new dir/x +1 -0"}));
  must(unstage(project.open(), {"größe.txt"}));
  EXPECT_EQ(must(staged_diff(project.open())).size(), 0);

  project.commit_all();
  project.git({"mv", "größe.txt", "moved"});
  // Git would report one rename here. Status turns rename detection off, so both halves of the
  // move appear.
  EXPECT_EQ(entries(project.open()), (Words{"D  größe.txt", "A  moved"}));
  EXPECT_EQ(counts(must(staged_diff(project.open()))), (Words{"größe.txt +0 -2", "moved +2 -0"}));
}

TEST(GitRunner, SaysWhatWentWrong) {
  TempDir plain;
  Repository folder(plain.path(), Trust::Trusted, {});
  // `status` looks for a repository only after its git call has failed, and then reports that in
  // place of the first error.
  EXPECT_THAT(status(folder), FailsWith(StartsWith("This folder is not a git repository: fatal: ")));
  EXPECT_THAT(repo_dir(plain.path(), " sub "), FailsWith("sub is not a git repository."));
  // "a..b" comes first in each list and has to pass, since the message names the second path: two
  // dots within a name do not lead upwards.
  for (std::string path : {"", "/etc", "../x", "a/../b"})
    EXPECT_THAT(stage(folder, {"a..b", path}), FailsWith("Not a path inside the project: " + path));
  // The blank last line is skipped, and "fatal: " is stripped as often as it is repeated.
  EXPECT_EQ(remote_failure("Receiving\nfatal: fatal: gone\r\n \n").message, "gone");
  // The line counts as the last word because it is not blank before the strip, so the message ends
  // up empty and not "git failed.".
  EXPECT_EQ(remote_failure("fatal: \n").message, "");
  EXPECT_EQ(remote_failure("Counting\n  remote: denied \r\n\n").message, "  remote: denied ");
  EXPECT_EQ(remote_failure("fatal: x\nfatal: y\n").message, "y");
  // Hints are passed over only when a " ! " line names a refused ref. There is none here, so the
  // last hint is the last word.
  EXPECT_EQ(remote_failure("error: failed to push some refs to 'origin'\nhint: Updates were rejected\n"
                           "hint: See the note.\n")
                .message,
            "hint: See the note.");
  // What the remote said is set apart only beside a refused ref, so here the line keeps its
  // "remote: ".
  EXPECT_EQ(remote_failure("remote: x\n\n").message, "remote: x");
  EXPECT_EQ(remote_failure(" \n").message, "git failed.");
  EXPECT_EQ(local_failure("").message, "git failed.");

  // From here on the search path holds just the scratch folder. At first it has no git at all,
  // then a script of that name that outlasts the 10 ms limit. The script gives the full path of
  // sleep, which this search path would not find.
  ScopedEnv search_path("PATH", plain.path().string());
  EXPECT_THAT(folder.remote_output({"fetch"}), FailsWith(std::string(not_installed)));
  plain.script("git", "exec /bin/sleep 60");
  EXPECT_THAT(map_error(run_git(git_command({}), {10ms}, {}), run_failure),
              FailsWith(StartsWith("Git did not answer in time.")));
}

TEST(GitDiffs, GetOddNamesAndDashedLinesRightWhateverTheConfiguration) {
  TestRepository project;
  // This setting drops the "a/" and "b/" before names in a diff, which a parser may rely on.
  project.git({"config", "diff.noprefix", "true"});
  for (auto name : {"a b/c", "q\"\t1"}) project.file(name, "-- old\n");
  project.commit_all();
  // Removing "-- old" gives the line "--- old" and adding "++ new" gives "+++ new". Both look like
  // file headers but have to count as content.
  for (auto name : {"a b/c", "q\"\t1", "-"}) project.file(name, "++ new\n");
  EXPECT_EQ(counts(must(all_diffs(project.open()))), (Words{"a b/c +1 -1", "q\"\t1 +1 -1", "- +1 -0"}));

  // The two header lines take 19 + 3 = 22 bytes, so "+1" still starts below the limit of 23 and is
  // kept whole. The later lines are dropped from the text but not from the count.
  auto capped = split_diff("diff --git a/x b/x\n@@\n+1\n+2\n+3", 23);
  EXPECT_THAT(capped, HasJson(R"([{"diff": "diff --git a/x b/x\n@@\n+1\n", "plus": 3}])"));
}

TEST(GitDiffs, AFileLongerThanTheRunnerKeepsIsShownFromItsStartWithEveryLineInPlaceAndCountedWhole) {
  TestRepository project;
  project.file("tracked", "x\n");
  project.commit_all();
  std::string big;
  // Each line is 75 bytes with its newline, 5,250,000 in all, which is beyond the 4 MiB that a run
  // keeps by default. The padded number makes each line unique, so a gap or a swap shows.
  for (int line = 1; line <= 70'000; ++line) big += fmt::format("{:074}\n", line);
  project.file("tracked", big).file("big", big);

  auto tracked = must(file_diff(project.open(), "tracked"));
  auto untracked = must(file_diff(project.open(), "big"));
  EXPECT_EQ(counts({tracked, untracked}), (Words{"tracked +70000 -1", "big +70000 -0"}));
  EXPECT_EQ(counts(must(all_diffs(project.open()))), (Words{"tracked +70000 -1", "big +70000 -0"}));
  project.git({"add", "tracked"});
  EXPECT_EQ(counts(must(staged_diff(project.open()))), Words{"tracked +70000 -1"});
  constexpr std::size_t cap = 2 << 20;
  for (const auto& file : {tracked, untracked}) {
    int next = 1;
    bool in_order = true;
    // `next` moves on by one for each added line, so a line that is missing or repeated breaks the
    // comparison. The "+++" header is left out, and no content line can look like it, as they all
    // start with a digit.
    for (auto line : text::split(file.diff, "\n"))
      if (line.starts_with('+') && !line.starts_with("+++"))
        in_order &= line == fmt::format("+{:074}", next++);
    EXPECT_TRUE(in_order) << file.path;
    // 27,593 * 76 = 2,097,068, which is 84 short of the cap of 2,097,152. The header lines account
    // for the rest, and the last line may run past the cap by less than its own length.
    EXPECT_EQ(next - 1, 27'593) << file.path;  // of 76 bytes each, to the cap
    EXPECT_THAT(file.diff.size(), ::testing::AllOf(::testing::Ge(cap), ::testing::Lt(cap + 76))) << file.path;
  }

  // The runner's cut fell inside lines, leaving the stumps "+2pa" and "t". Neither is a true line,
  // so they go as well, and the 10 omitted bytes grow by 4 and by 2 (with the newline) to 16.
  auto cut = split_diff(
      "diff --git a/x b/x\n@@\n+1\n+2pa\n[… 10 bytes omitted from the middle of the output …]\nt\n+9\n", 99);
  EXPECT_EQ(cut.front().diff,
            "diff --git a/x b/x\n@@\n+1\n[… 16 bytes omitted from the middle of the output …]\n+9\n");
}

TEST(GitDiffs, AFileIsWhollyAddedOnlyWhenItIsUntracked) {
  TestRepository project;
  project.file("same", "1\n").file("edited", "top\n1\n2\n3\n4\n5\n");
  project.commit_all();
  project.file("edited", "top\n1\n2\n3\n4\n6\n").file("new", "1\n2\n");
  auto diff = [&](const char* path) { return must(file_diff(project.open(), path)); };
  // An unchanged file and a missing one both give an empty diff, not an error. "*" is taken as a
  // plain name, or it would match the changed files.
  EXPECT_EQ(counts({diff("same"), diff("edited"), diff("new"), diff("gone"), diff("*")}),
            (Words{"same +0 -0", "edited +1 -1", "new +2 -0", "gone +0 -0", "* +0 -0"}));
  // "top" lies five lines above the change, beyond the three lines of context that git shows by
  // default.
  EXPECT_THAT(diff("edited").diff, HasSubstr("\n top\n"));
}

TEST(GitDiscard, RestoresTrackedFilesAndDeletesOnlyTheNamedUntrackedOne) {
  TestRepository project;
  project.file("edited", "old").file("removed", "old").file("kept", "old");
  project.commit_all();
  // This stages the deletion, so the index no longer knows the file. `discard` has to find it in
  // the last commit, or it would be taken for untracked.
  project.git({"rm", "-q", "removed"});
  project.file("edited", "new").file("kept", "new").file("[a].txt").file("a.txt");

  // No paths must change nothing. Had this discarded everything, "kept" and "a.txt" would be
  // missing from the list at the end.
  must(discard(project.open(), {}));
  // Read as a pattern, "[a].txt" would match "a.txt" and delete the wrong file.
  must(discard(project.open(), {"edited", "removed", "[a].txt"}));
  EXPECT_EQ(entries(project.open()), (Words{" M kept", "?? a.txt"}));
}

TEST(GitDiscard, SparesTheFilesOfAFolderThatTookADeletedFilesName) {
  TestRepository project;
  project.file("notes", "old");
  project.commit_all();
  project.remove("notes").file("notes/today", "new");

  // The folder holds a file that was not named, so this fails before the restore starts, and the
  // status below is unchanged.
  EXPECT_FALSE(discard(project.open(), {"notes"}));
  EXPECT_EQ(entries(project.open()), (Words{" D notes", "?? notes/today"}));
  // Naming the file inside as well is what permits its loss.
  must(discard(project.open(), {"notes", "notes/today"}));
  EXPECT_EQ(entries(project.open()), Words());
}

TEST(GitSubfolder, NamesFilesFromTheFolderAndTouchesNothingAboveIt) {
  TestRepository project;
  project.file("a", "1\n").file("app/a", "1\n").file("app/b", "1\n");
  project.commit_all();
  project.file("a", "2\n").file("app/b", "2\n").remove("app/a");
  // "a" exists both here and at the top, so a name resolved from the wrong folder would show up in
  // the results.
  Repository app(project / "app", Trust::Trusted, {});

  EXPECT_EQ(entries(app), (Words{" D a", " M b"}));
  // With no paths, a subfolder stages "." and so leaves the changed "a" above it alone.
  must(stage(app, {}));
  EXPECT_EQ(counts(must(staged_diff(app))), (Words{"a +0 -1", "b +1 -1"}));
  must(discard(app, {"a", "b"}));
  EXPECT_EQ(entries(project.open()), Words{" M a"});
}

TEST(GitCommit, TakesAMissingIdentityForOneCommitOnly) {
  TestRepository project;
  // Keeps git from making up an identity out of the user and host names, which would let the
  // commit without one succeed.
  project.git({"config", "user.useConfigOnly", "true"});
  project.file("a");
  auto repository = project.open();
  must(stage(repository, {}));
  // Compared after the commit, to show that the identity passed in was not stored.
  auto configuration = project.read(".git/config");

  EXPECT_THAT(commit(repository, " \n", {}), FailsWith("Write a commit message first."));
  EXPECT_THAT(commit(repository, "m", {}), FailsWith(StartsWith("Git does not know who you are")));
  EXPECT_THAT(commit(repository, "m", {{"A <", "a@b"}}), FailsWith("Enter a name to commit as."));
  EXPECT_THAT(commit(repository, "m", {{"A", "a b@c"}}), FailsWith("Enter a valid email to commit as."));

  auto id = must(commit(repository, "\nFirst\n", {{" Ada ", "ada@example.com"}}));
  EXPECT_EQ(project.git({"log", "--format=%h %an %ae %s"}), id + " Ada ada@example.com First\n");
  EXPECT_EQ(project.read(".git/config"), configuration);
  EXPECT_THAT(identity(repository), IsJson(R"({"name": null, "email": null})"));
}

TEST(GitRemotes, APushWithNowhereToGoIsToldApartFromAnUnreachableRemote) {
  TestRepository project;
  project.file("a");
  project.commit_all();
  auto repository = project.open();
  // The push fails both here and below, so the failure alone does not tell the two cases apart.
  // `has_remote_in_use` does.
  EXPECT_FALSE(push(repository));
  EXPECT_FALSE(has_remote_in_use(repository));
  // A pull without an upstream fails for that, not for a missing remote.
  EXPECT_TRUE(has_remote_in_use(repository, true));

  // A path where no repository exists is unreachable without any use of the network.
  project.git({"remote", "add", "origin", (project.path() / "gone.git").string()});
  EXPECT_FALSE(push(repository));
  EXPECT_TRUE(has_remote_in_use(repository));

  // A branch that follows another remote uses that one, also when "origin" is there.
  project.git({"config", "branch.main.remote", "fork"});
  EXPECT_FALSE(has_remote_in_use(repository));
  EXPECT_FALSE(has_remote_in_use(repository, true));
}

TEST(GitUntrusted, StartsNoProgramThatTheRepositoryNames) {
  TestRepository project;
  // The "=" in the driver's name checks that the overrides carry it whole. "diff=shown" ties the
  // files to the text converter set below.
  project.file(".gitattributes", "* filter=a=b diff=shown\n").file("a", "1\n").file("b", "1\n");
  project.commit_all();
  auto trap = TempDir().script("run", R"sh(touch "$(dirname "$0")/sprung")sh");
  for (auto key :
       {"core.fsmonitor", "diff.external", "diff.shown.textconv", "filter.a=b.clean", "filter.a=b.smudge"})
    project.git({"config", key, trap / "run"});
  // Git would now fail wherever the driver has no program, so the operations below also depend on
  // "required" being overridden.
  project.git({"config", "filter.a=b.required", "true"});
  for (auto hook : {"pre-commit", "post-checkout", "post-index-change"})
    project.link(Path(".git/hooks") / hook, trap / "run");
  project.file("a", "2\n").file("b", "2\n").file("new", "1\n");

  auto untrusted = project.open(Trust::Untrusted);
  EXPECT_EQ(entries(untrusted), (Words{" M a", " M b", "?? new"}));
  EXPECT_EQ(counts(must(all_diffs(untrusted))), (Words{"a +1 -1", "b +1 -1", "new +1 -0"}));
  // Staging would run the clean program on "a", and the discard below would run smudge to write
  // "b" back.
  must(stage(untrusted, {"a"}));
  must(commit(untrusted, "m", {{"A", "a@b"}}));
  must(discard(untrusted, {"b"}));
  EXPECT_FALSE(trap.has("sprung"));

  // The same status in a trusted folder does start the script. Its result is ignored, as the
  // script is no working monitor or filter.
  std::ignore = status(project.open());
  EXPECT_TRUE(trap.has("sprung"));
}

TEST(GitUntrusted, StartsNoFilterDriverOfASubmodule) {
  TestRepository project;
  project.file("inner/.gitattributes", "a filter=own\n").file("inner/a", "1\n");
  // Makes "inner" a repository of its own, so the outer commit records it as a submodule though no
  // .gitmodules names it.
  project.git({"-C", "inner", "init", "-q"});
  project.git({"-C", "inner", "add", "-A"});
  project.git({"-C", "inner", "commit", "-q", "-m", "Change"});
  project.commit_all();
  project.git({"branch", "other"});
  auto trap = TempDir().script("run", R"sh(touch "$(dirname "$0")/sprung")sh");
  // Set after the commits, so that preparing the test cannot set the script off.
  project.git({"-C", "inner", "config", "filter.own.clean", trap / "run"});
  // Gives git a reason to look into the submodule and run its filter.
  project.file("inner/a", "2\n");

  auto untrusted = project.open(Trust::Untrusted);
  must(status(untrusted));
  must(stage(untrusted, {}));
  must(switch_branch(untrusted, "other"));
  // The submodule's commit has not moved, so staging recorded nothing and there is nothing to
  // commit.
  EXPECT_FALSE(commit(untrusted, "Nothing is staged", {{"A", "a@b"}}));
  EXPECT_FALSE(trap.has("sprung"));

  std::ignore = stage(project.open(), {});
  EXPECT_TRUE(trap.has("sprung"));
}

}  // namespace
}  // namespace zuvo::git
