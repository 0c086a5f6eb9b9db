/*
 * Tests remotes, branch switching, gathered changes, cloning and discovery. The GitRemote tests
 * run real git between a bare remote, a project and sometimes a second clone, all in local
 * folders. Two other tests put a script named "git" on the search path instead, to dictate exactly
 * what git prints.
 */
#include "project/git/branches.h"
#include "project/git/discovery.h"
#include "project/git/github_clone.h"
#include "project/git/local_changes.h"
#include "project/git/status.h"
#include "project/git/test_repository.h"
#include "support/scoped_env.h"

namespace zuvo::git {
namespace {

using namespace zuvo::testing;
using ::testing::HasSubstr;

// Each test starts with one commit on the project's branch, already pushed, so that the project
// and the remote agree until a test changes one of them.
class GitRemote : public ::testing::Test {
 protected:
  void SetUp() override {
    project_.git({"remote", "add", "origin", remote_.path()});
    project_.file("src/a", "1");
    project_.commit_all();
    must(push(project_.open()));
  }

  // Another clone pushes a commit, and the project makes one of its own.
  void diverge() const {
    // The other clone must be made and pushed before the project commits: the remote then holds
    // "theirs", the project holds "ours", and neither contains the other.
    TestRepository other({"clone", "-q", remote_.path(), "."});
    other.file("theirs");
    other.commit_all();
    must(push(other.open()));
    project_.file("ours");
    project_.commit_all();
  }

  // The remote is bare because git by default refuses a push to a branch that is checked out.
  TestRepository remote_{{"init", "-q", "--bare", "-b", "main"}};
  TestRepository project_;
};

TEST_F(GitRemote, TheFirstPushSetsTheUpstreamAndADivergedPullFails) {
  diverge();

  EXPECT_THAT(pull(project_.open()), FailsWith(HasSubstr("fast-forward")));
  // The failed pull has still fetched, which is how the other clone's commit comes to count as
  // "behind". The empty list of entries shows that no half-done merge was left.
  EXPECT_THAT(must(status(project_.open())),
              HasJson(R"({"upstream": "origin/main", "ahead": 1, "behind": 1, "entries": []})"));
}

TEST_F(GitRemote, ARefusedPushSaysWhichRefWasRefusedAndWhatTheRemoteSaid) {
  diverge();
  auto to = fmt::format("error: failed to push some refs to '{}': ", remote_.path().string());
  EXPECT_THAT(push(project_.open()), FailsWith(to + "[rejected] main -> main (fetch first)"));

  remote_.script("hooks/pre-receive",
                 "echo 'Pushes to main are closed.' >&2\necho 'Open a pull request.' >&2\nexit 1");
  // The rebase puts "ours" on top of "theirs", so the push would now be accepted and only the hook
  // is left to refuse it.
  project_.git({"pull", "-q", "--rebase"});
  EXPECT_THAT(push(project_.open()),
              FailsWith(to + "[remote rejected] main -> main (pre-receive hook declined). "
                             "remote: Pushes to main are closed. Open a pull request."));
}

TEST_F(GitRemote, ARemoteBranchIsListedOnceAndChecksOutTracking) {
  // Cloned before the branch exists, so this clone learns of topic/x only through the fetch below.
  // The listing then leaves out origin/main, because a local main stands for it.
  TestRepository other({"clone", "-q", remote_.path(), "."});
  must(create_branch(project_.open(), "topic/x", "main"));
  must(push(project_.open()));

  must(fetch(other.open()));
  EXPECT_THAT(must(branches(other.open())), IsJson(R"({"current": "main", "branches": [
      {"name": "main", "remote": false}, {"name": "origin/topic/x", "remote": true}]})"));
  must(switch_branch(other.open(), "origin/topic/x"));
  EXPECT_THAT(must(status(other.open())), HasJson(R"({"branch": "topic/x", "upstream": "origin/topic/x"})"));
}

TEST_F(GitRemote, ANameThatIsNoBranchLeavesEditsAlone) {
  project_.file("src/a", "edited");
  // Both names are also paths. Taken as such, a checkout would restore the committed src/a over
  // the edit.
  for (auto name : {".", "src"}) EXPECT_FALSE(switch_branch(project_.open(), name)) << name;
  for (const std::string& name : Words{"", "-f", "/x", "a..b", "a b", "naïve", "a\n", std::string(201, 'a')})
    EXPECT_THAT(switch_branch(project_.open(), name), FailsWith("That branch name is not valid.")) << name;
  EXPECT_EQ(project_.read("src/a"), "edited");
}

TEST_F(GitRemote, OnlyCommittedTextIsSent) {
  project_.remove("src/a").file("größe", "text").file("latin1", "caf\xE9").file("zero", {"\0", 1});
  // One byte over the limit of 1 MiB.
  project_.file("large", std::string((1 << 20) + 1, 'x'));
  project_.commit_all();
  // An edit after the commit: the expected "text" shows that the contents come from HEAD and not
  // from the disk.
  project_.file("größe", "not committed");

  EXPECT_THAT(must(local_changes(project_.open(), {.base = " main ", .committed_only = true})), IsJson(R"({
      "additions": [{"path": "größe", "contents": "text"}],
      "deletions": ["src/a"],
      "skipped": [{"path": "large", "reason": "too large to send"},
                  {"path": "latin1", "reason": "not a text file"},
                  {"path": "zero", "reason": "not a text file"}],
      "comparedTo": "origin/main"})"));
  // No such branch exists on the remote, so HEAD is compared with itself and nothing is found.
  EXPECT_THAT(must(local_changes(project_.open(), {.base = "unknown", .committed_only = true})),
              HasJson(R"({"additions": [], "comparedTo": "HEAD"})"));

  // With the uncommitted edit of "größe" these make 301, one more than allowed. The count is
  // checked before any file is read, so the request needs no `read_file`.
  for (int file = 0; file < 300; ++file) project_.file(std::to_string(file));
  EXPECT_THAT(local_changes(project_.open(), {}),
              FailsWith("301 files changed. At most 300 can be sent at once; commit part of them first."));
}

TEST(GitClone, AFailureShowsNeitherTheTokenNorItsHeaderAndLeavesNoFolder) {
  TempDir programs;
  // The script prints the header it receives in the environment and then the bare token, so both
  // forms must be masked in the message.
  programs.script("git", R"sh(echo "fatal: refused $GIT_CONFIG_VALUE_0 for s3cret" >&2; exit 128)sh");
  ScopedEnv search_path("PATH", programs.path().string());
  TempDir parent;
  parent.folder("app");
  auto destination = parent / "app";

  EXPECT_THAT(clone_into({"https://github.com/o/app.git", "s3cret", {}}, destination, {}),
              FailsWith("fatal: refused Authorization: Basic *** for ***"));
  EXPECT_FALSE(parent.has("app"));
}

TEST(GitBranches, ABlankLineOfTheListingIsNoBranch) {
  TempDir programs;
  // Only the listing of local branches prints anything. Every other call succeeds with empty
  // output, which is why no current branch is reported.
  programs.script("git", R"sh([ "$1 $4" != "for-each-ref refs/heads" ] || printf 'main\r\n\ntopic\n')sh");
  ScopedEnv search_path("PATH", programs.path().string());
  EXPECT_THAT(must(branches(Repository(programs.path(), Trust::Trusted, {}))), IsJson(R"({"current": null,
      "branches": [{"name": "main", "remote": false}, {"name": "topic", "remote": false}]})"));
}

TEST(GitDiscovery, FindsRepositoriesShallowestFirstWithinItsBounds) {
  TestRepository project;
  for (Path folder :
       {"a/b/c/d", "a/b/c/e/f", "z", "z/inner", ".github/w", ".cache/x", "node_modules/x", ".\xff/y"})
    project.file(folder / ".git");
  project.link("linked", "z");
  // Left out are a/b/c/e/f, which is five deep, z/inner, which lies inside a repository, the link,
  // and what lies in .cache and node_modules. The folder ".\xff" starts with a dot but is not
  // valid UTF-8, so it is looked into.
  EXPECT_THAT(find_repos(project.open()), IsJson(R"([{"path": "", "name": "project"},
      {"path": "z", "name": "z"}, {"path": ".github/w", "name": "w"}, {"path": ".\ufffd/y", "name": "y"},
      {"path": "a/b/c/d", "name": "d"}])"));

  // With z there are now 26 repositories directly below the root, of which 20 are kept; the
  // workspace is the one added.
  for (int more = 0; more < 25; ++more) project.folder(fmt::format("m{}/.git", more));
  EXPECT_EQ(find_repos(project.open()).size(), 1 + 20);
}

}  // namespace
}  // namespace zuvo::git
