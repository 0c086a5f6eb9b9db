/*
 * Runs commands against a back end that is started for each test, with a project folder and a
 * documents folder of that test's own. The fixture opens the project but leaves it untrusted, so a
 * test that changes files in it calls trust() first. Commands are sent by name with JSON
 * arguments, and both the answers and the folders on disk are then checked. Tests that need
 * overlapping calls, or success and failure in one form, use send() and answer() separately
 * instead of ok() or error().
 */
#include "base/text.h"
#include "os/file.h"
#include "support/driver.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

// GoogleTest builds a new fixture for each test, so trust, watched files and rules set in one test
// can't reach another.
class WorkspaceFlow : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open() { driver_.ok("workspace_open", {{"path", project_.path()}}); }
  void trust() { driver_.ok("workspace_trust_set", {{"path", project_.path()}, {"trust", true}}); }

  // Gives the answer on success and the bare error message on failure, both as a JSON value, so
  // that one EXPECT_EQ form fits either outcome. The default token is the text that the clone test
  // later searches for in the repository's config.
  json::Value clone(std::string_view url, std::string_view token = "s3cret",
                    std::optional<std::string> branch = std::nullopt) {
    auto answer = driver_.answer(driver_.send(
        "github_clone",
        json::object({{"cloneUrl", url}, {"token", token}, {"repo", "my repo"}, {"branch", branch}})));
    return answer ? *answer : json::Value(json::View(answer.error())["message"].text_or());
  }

  TempProject project_;
  TempDir documents_;
  // Must stay below documents_: members are built in the order of declaration, and the environment
  // takes the path of that folder. Destruction runs the other way, so the driver goes before the
  // folders it uses.
  Driver driver_{{.env = {{"XDG_DOCUMENTS_DIR", documents_.path()}}}};
};

TEST_F(WorkspaceFlow, WritesWaitForTrustWhichSurvivesARestart) {
  project_.file("a", "old");
  EXPECT_THAT(driver_.error("workspace_write_file", {{"path", "a"}, {"content", "new"}}),
              IsJson(R"({"type": "NotAuthorized",
                         "message": "This project is not trusted yet, so files in it can only be read."})"));
  EXPECT_THAT(driver_.ok("workspace_read_file", {{"path", "a"}}), HasJson(R"({"content": "old"})"));

  // Trust is given once, before the restart, and not again after it. The writes below therefore
  // succeed only if the new process finds the stored decision.
  trust();
  driver_.restart();
  open();
  driver_.ok("workspace_write_file", {{"path", "a"}, {"content", "new"}});
  driver_.ok("workspace_write_binary", {{"path", "img/b.PNG"}, {"base64Data", "AAE="}});
  driver_.ok("workspace_copy", {{"from", "a"}, {"to", "img/c"}});
  driver_.ok("workspace_rename", {{"from", "a"}, {"to", "d"}});
  // Two bytes can't hold a PNG signature, so the type has to come from the file's name, whose
  // extension is in capitals here.
  EXPECT_THAT(driver_.ok("workspace_read_image", {{"path", "img/b.PNG"}}),
              HasJson(R"({"mime": "image/png", "base64Data": "AAE=", "bytes": 2})"));
  // The text "new" is found by "NEW", so case is ignored. The copy img/c was made before a became
  // d, which is why both names turn up.
  EXPECT_THAT(driver_.ok("workspace_search", {{"options", json::object({{"query", "NEW"}})}}),
              HasJson(R"({"files": [{"path": "d"}, {"path": "img/c"}]})"));
}

TEST_F(WorkspaceFlow, NothingOutsideIsReachedAndALinkGoesWithoutItsTarget) {
  auto outside = TempDir().file("song.mp3");
  project_.link("out", outside.path());
  trust();
  const auto escaped = IsJson(R"({"type": "NotAuthorized", "message": "Path escaped workspace root"})");
  // The first path climbs out by its dots, the second goes through the link. One set of arguments
  // serves all four commands, though only the write has a use for the content.
  for (auto path : {"../x.mp3", "out/song.mp3"}) {
    for (auto command :
         {"workspace_read_file", "workspace_media_path", "workspace_write_file", "workspace_delete"})
      EXPECT_THAT(driver_.error(command, {{"path", path}, {"content", ""}}), escaped) << command;
  }
  // Naming the link itself is allowed where a path through it was refused: the link is removed and
  // the file behind it stays.
  driver_.ok("workspace_delete", {{"path", "out"}});
  EXPECT_FALSE(project_.has("out"));
  EXPECT_TRUE(outside.has("song.mp3"));
}

TEST_F(WorkspaceFlow, OnlyTheFilesThatThePageShowsAreReportedWhenAnotherProgramChangesThem) {
  project_.file("src/a.ts", "one").file("b.ts", "two");
  const auto changed = "workspace://file-changed";
  driver_.ok("workspace_watch_files", {{"paths", json::array({"src/a.ts", "b.ts"})}});
  must(os::replace_file(project_ / "src/a.ts", "renamed over"));
  EXPECT_THAT(driver_.event(changed), IsJson(R"({"path": "src/a.ts"})"));

  // A new list replaces the former one, so src/a.ts is no longer watched from here.
  driver_.ok("workspace_watch_files", {{"paths", json::array({"b.ts"})}});
  must(os::write_file(project_ / "src/a.ts", "no longer shown"));
  must(os::write_file(project_ / "b.ts", "written in place"));
  // The unwatched file was written first, so waiting for the event of b.ts gives a wrong report
  // time to show up. The total of 2 is the earlier event of src/a.ts plus this one.
  driver_.event(changed, [](json::View event) { return event["path"].text_or() == "b.ts"; });
  EXPECT_EQ(driver_.events(changed).size(), 2);
  EXPECT_THAT(driver_.error("workspace_watch_files", {{"paths", json::array({"../outside.ts"})}}),
              IsJson(R"({"type": "NotAuthorized", "message": "Path escaped workspace root"})"));
}

TEST_F(WorkspaceFlow, TheTreeShowsIgnoredFilesUnlessAskedAndSurvivesAnyName) {
  // The byte E9 alone is not valid UTF-8. The tree has to show such a name with the replacement
  // character U+FFFD instead of failing.
  project_.file(".gitignore", "*.log").file("src/a.log").file("src/caf\xE9").file("node_modules/x");
  EXPECT_THAT(driver_.ok("workspace_list_tree"), HasJson(R"([{"path": "src", "isDir": true},
      {"path": ".gitignore"}, {"path": "src/a.log"}, {"path": "src/caf\ufffd"}])"));
  EXPECT_THAT(driver_.ok("workspace_list_tree", {{"subPath", "src"}, {"respectGitignore", true}}),
              HasJson(R"([{"name": "caf\ufffd", "depth": 1}])"));
}

TEST_F(WorkspaceFlow, ANewProjectGetsAFreeAndSafeName) {
  // The order matters: the blank second name falls back to the same default as the empty first
  // one, whose folder exists by then, and so gets the 2. In the third, slash and colon become
  // dashes and the final question mark goes; the fourth loses its leading dots and slash and its
  // last dot, but keeps its Cyrillic letters.
  const std::pair<const char*, const char*> names[] = {
      {"", "New project"}, {"  ", "New project 2"}, {"My/App: v2?", "My-App- v2"}, {"../Проект.", "Проект"}};
  for (auto [wanted, folder] : names) {
    EXPECT_EQ(driver_.ok("workspace_create_default_folder", {{"name", wanted}}),
              json::to_value(documents_ / "Zuvo" / folder));
  }
}

TEST_F(WorkspaceFlow, ASkillIsCreatedEditedInvokedAndDeleted) {
  // Takes the arguments by value, so the members added here don't end up in the caller's object
  // and creation can be sent twice. An error is returned like an answer, which lets the refusal
  // before trust be matched as JSON.
  auto in_project = [&](std::string_view command, json::Object arguments) {
    arguments["workspaceRoot"] = project_.path().string();
    arguments["disabled"] = json::array();
    arguments["importExternal"] = false;
    auto answer = driver_.answer(driver_.send(command, arguments));
    return answer ? *answer : answer.error();
  };
  auto creation = json::object({{"scope", "project"}, {"name", "tidy"}, {"description", "d"}});
  EXPECT_THAT(in_project("skill_create", creation), HasJson(R"({"type": "NotAuthorized"})"));
  trust();
  auto path = in_project("skill_create", creation);

  in_project("instructions_file_write",
             json::object({{"path", path}, {"content", "---\nname: tidy\ndescription: d\n---\nSweep."}}));
  // The front matter is left out of the prompt: only the body goes between the tags, followed by
  // the user's own text.
  EXPECT_EQ(in_project("skill_invoke_prompt", json::object({{"name", "tidy"}, {"prompt", "Now"}})),
            "The user called the skill `tidy`. Follow it for this request.\n\n"
            "<skill name=\"tidy\">\nSweep.\n</skill>\n\nNow");
  EXPECT_THAT(in_project("skills_list", {}), HasJson(R"([{"name": "tidy", "status": "loaded"}])"));
  in_project("instructions_file_delete", json::object({{"path", path}}));
  EXPECT_EQ(in_project("skills_list", {}), json::array());
}

TEST_F(WorkspaceFlow, OverlappingChangesToTheOrganizationsRulesAllSucceed) {
  auto payload = R"({"organization": {"id": "o", "name": "Org"}, "etag": "1",
                     "rules": [{"id": "r", "name": "Rule", "text": "Be kind."}]})"_json;
  std::vector<std::uint64_t> calls;
  // Nothing waits between the sends, so 20 calls can overlap. Which of them ends last is not
  // checked; the set after the loop gives the known state that the info is compared with.
  for (int round = 0; round < 10; ++round) {
    calls.push_back(driver_.send("org_instructions_set", json::object({{"payload", payload}})));
    calls.push_back(driver_.send("org_instructions_clear", {}));
  }
  for (auto call : calls) EXPECT_TRUE(driver_.answer(call));
  driver_.ok("org_instructions_set", {{"payload", payload}});
  EXPECT_THAT(driver_.ok("org_instructions_info"), HasJson(R"({"etag": "1", "ruleCount": 1})"));
}

TEST_F(WorkspaceFlow, AFolderWhoseNameIsNotTextIsOpenedButCannotBeDescribed) {
  TempDir place;
  // The link has a plain name, so the request can carry it as JSON. Only the folder that it leads
  // to has a name that can't be written as text.
  place.folder("caf\xe9").link("link", place / "caf\xe9");
  for (auto command : {"workspace_open", "workspace_info"})
    EXPECT_EQ(driver_.error(command, {{"path", place / "link"}}),
              "JSON error: path contains invalid UTF-8 characters")
        << command;
}

TEST_F(WorkspaceFlow, TheOrganizationsRulesWithoutAnEtagAreKeptWithNone) {
  auto payload = R"({"organization": {"id": "o", "name": "Org"}, "etag": null, "rules": []})"_json;
  driver_.ok("org_instructions_set", {{"payload", payload}});
  EXPECT_THAT(driver_.ok("org_instructions_info"),
              IsJson(R"({"organization": {"id": "o", "name": "Org"}, "etag": null, "ruleCount": 0,
                         "skillCount": 0})"));
}

TEST_F(WorkspaceFlow, ACloneGetsAFreshFolderAndAFailedOneLeavesNoneAndShowsNoToken) {
  // HEAD, objects and refs are the least that git accepts as a repository. The insteadOf rule in
  // the driver's home sends github.com addresses to this folder, so no network is needed.
  auto hosted = TempDir().file("owner/app.git/HEAD", "ref: refs/heads/main\n");
  hosted.folder("owner/app.git/objects").folder("owner/app.git/refs");
  driver_.home().file(
      ".gitconfig", fmt::format("[url \"{}/\"]\ninsteadOf = https://github.com/\n", hosted.path().string()));

  for (auto url : {"https://github.com/owner/app", "http://github.com/owner/app.git",
                   "https://github.com.evil/owner/app.git", "https://github.com/a/b/c.git"})
    EXPECT_EQ(clone(url), "The clone address must be a github.com repository.");
  EXPECT_EQ(clone("https://github.com/owner/app.git", " "), "No access token was provided.");
  // The branch is named like the token, so an error that quotes the branch would reveal it unless
  // it is masked.
  EXPECT_THAT(json::write(clone("https://github.com/owner/app.git", "s3cret", "s3cret")),
              ::testing::HasSubstr("branch *** not found"));
  EXPECT_FALSE(documents_.has("Zuvo/my-repo"));

  EXPECT_EQ(clone("https://github.com/owner/app.git"), json::to_value(documents_ / "Zuvo/my-repo"));
  EXPECT_EQ(clone("https://github.com/owner/app.git"), json::to_value(documents_ / "Zuvo/my-repo-2"));
  EXPECT_FALSE(text::contains_any(documents_.read("Zuvo/my-repo/.git/config"), {"s3cret", "Authorization"}));

  driver_.ok("workspace_open", {{"path", documents_ / "Zuvo/my-repo"}});
  documents_.file("Zuvo/my-repo/a", "text").file("Zuvo/my-repo/b", "\xFF");
  driver_.ok("git_stage", {{"paths", json::array({"a", "b"})}});
  driver_.ok("git_commit", {{"message", "m"}, {"author", R"({"name": "A", "email": "a@b"})"_json}});
  // Both files differ from the commit, but FE is not valid UTF-8 and can't be sent as text, so b
  // is listed as skipped.
  documents_.file("Zuvo/my-repo/a", "edited").file("Zuvo/my-repo/b", "\xFE");
  EXPECT_THAT(driver_.ok("github_local_changes", {{"committedOnly", false}}),
              HasJson(R"({"additions": [{"path": "a", "contents": "edited"}], "skipped": [{"path": "b"}]})"));
}

}  // namespace
}  // namespace zuvo::testing
