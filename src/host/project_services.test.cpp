/*
 * Tests the services around an open project against real temporary folders: reading and writing
 * files, listing the tree, slash commands, tool server status, new project folders, hook approval
 * and the terminal budget. `OpenProject` opens a project without trusting it, so a test sees the
 * restricted behaviour until it calls `trust`. Expected errors are mostly compared with their
 * exact kind and text, so a reworded message has to be changed here too.
 */
#include "host/workspace/workspace_files.h"

#include "base/encoding.h"
#include "host/host_fixture.h"
#include "host/instructions/hook_trust.h"
#include "host/instructions/instruction_services.h"
#include "host/processes/terminal_budget.h"
#include "host/tool_servers/tool_servers.h"
#include "host/workspace/project_folders.h"
#include "support/scoped_env.h"

namespace zuvo::host {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OpenProject : public HostFixture {
 protected:
  // `must` fails the test when the project cannot be opened. The members it uses belong to the
  // base fixture or are declared below in the order they depend on each other.
  OpenProject() { must(workspace_.open(project_.path())); }
  void trust() { must(workspace_.set_trust(project_.path(), true)); }

  TempProject project_;
  Workspace workspace_{*store_};
  WorkspaceFiles files_{workspace_};
};

TEST_F(OpenProject, CanBeReadButNotChangedUntilItIsTrusted) {
  project_.file("a.txt", "one");
  EXPECT_EQ(must(files_.read_text("a.txt")).content, "one");
  // All four changes are tried before the first result is looked at. The listing further down then
  // shows that none of them left a trace.
  for (const auto& change : {files_.write_text("a.txt", "two"), files_.copy("a.txt", "b"),
                             files_.rename("a.txt", "b"), files_.remove("a.txt")}) {
    EXPECT_EQ(change.error(),
              IpcError::not_authorized("This project is not trusted yet, so files in it can only be read."));
  }
  EXPECT_THAT(files_.write_binary("b", "AA=="), FailsWith(HasSubstr("runs read-only")));
  EXPECT_THAT(project_.files(), ElementsAre("a.txt"));

  trust();
  must(files_.write_text("a.txt", "two"));
  EXPECT_EQ(project_.read("a.txt"), "two");
}

TEST_F(OpenProject, WritesStopAtTheirLimitsAndBadDataIsRefusedBeforeTheProjectIsAskedFor) {
  trust();
  constexpr std::size_t text_limit = 512 * 1024;
  constexpr std::size_t binary_limit = 16 * 1024 * 1024;
  // Both limits are inclusive: a file of exactly the limit is saved, and one byte more is refused.
  must(files_.write_text("full.txt", std::string(text_limit, 'x')));
  EXPECT_EQ(files_.write_text("over.txt", std::string(text_limit + 1, 'x')).error(),
            IpcError::internal("That file is too large to save from here."));
  std::string bytes(binary_limit, '\0');
  // The limit counts decoded bytes. The base64 text for 16,777,216 bytes is about a third longer
  // and must still be accepted.
  EXPECT_EQ(must(files_.write_binary("full.bin", base64_encode(bytes))).bytes, binary_limit);
  EXPECT_EQ(files_.write_binary("over.bin", base64_encode(bytes + "x")).error(),
            IpcError::internal("file is 16777217 bytes, over the 16777216 byte limit"));
  EXPECT_THAT(project_.files(), ElementsAre("full.bin", "full.txt"));

  // With no project open, text fails for want of a workspace, while the malformed payload is still
  // reported as bad base64. That shows the payload is decoded before the project is looked up.
  workspace_.close();
  EXPECT_EQ(files_.write_text("a", "").error(), IpcError::not_found("No workspace open"));
  EXPECT_THAT(files_.write_binary("a", "AA= "), FailsWith(HasSubstr("invalid base64 payload: ")));
}

TEST_F(OpenProject, ALinkOutOfTheRootIsRefused) {
  auto outside = TempDir().file("a.png").file("a.mp4");
  project_.link("out", outside.path());
  trust();
  // Reads, media paths, writes and listings must all give this same error, although the link
  // itself lies inside the root.
  auto escaped = IpcError::not_authorized("Path escaped workspace root");
  EXPECT_EQ(files_.read_text("out/a.png").error(), escaped);
  EXPECT_EQ(files_.read_image("out/a.png").error(), escaped);
  EXPECT_EQ(files_.media_path("out/a.mp4").error(), escaped);
  EXPECT_EQ(files_.write_text("out/new", "x").error(), escaped);
  EXPECT_EQ(files_.list_tree({.sub_path = "out"}, {}).error(), escaped);
}

TEST_F(OpenProject, ALongTextIsCutBetweenCharactersAndOtherBytesAreRefused) {
  // One byte short of the 512 KiB limit, so the three bytes of the euro sign would straddle it.
  // The whole character is left out and the result is flagged as cut.
  std::string start(512 * 1024 - 1, 'x');
  project_.file("long", start + "€").file("cut", "\xE2\x82");
  EXPECT_TRUE(must(files_.read_text("long")) == (protocol::WorkspaceFileResult{"long", start, true}));
  // This file ends in the middle of a character by itself, with two bytes of three, and no limit
  // explains that, so it is refused as not being text.
  EXPECT_THAT(files_.read_text("cut"), FailsWith("cut is not UTF-8 text"));
}

TEST_F(OpenProject, TheTreeOfAFolderIsRelativeToTheRootWithFoldersFirst) {
  project_.file(".gitignore", "*.log")
      .file("src/.env")
      .file("src/a.log")
      .file("src/z/b\\c")
      .file("src/node_modules/x");
  // The ignored log and `node_modules` are missing from the list. The backslash in `b\c` is part
  // of a file name and must not be turned into a separator.
  EXPECT_THAT(must(files_.list_tree({.sub_path = "src"}, {})),
              HasJson(R"([{"path": "src/z", "isDir": true, "depth": 1}, {"path": "src/.env"},
                          {"path": "src/z/b\\c", "depth": 2}])"));
  EXPECT_EQ(must(files_.list_tree({"src", 1, false}, {})).size(), 3);
}

TEST_F(OpenProject, ASlashCommandBecomesThePromptOnlyInATrustedProject) {
  project_.file(".zuvo/commands/review.md", "Review $ARGUMENTS");
  auto prepared = [&](std::string prompt) {
    protocol::RunRequest request{.prompt = std::move(prompt),
                                 .workspace_root = project_.path(),
                                 .invoked_command = {{"review", "a.txt"}}};
    // `prepare_run` changes the request in place, and the services are built anew for each call,
    // so a call sees the trust that holds at that moment.
    InstructionServices(data_ / "org", workspace_).prepare_run(request);
    return request;
  };
  // Without trust a blank prompt falls back to the command as it would be typed, and a notice says
  // that the command is not available.
  EXPECT_EQ(prepared(" ").prompt, "/review a.txt");
  EXPECT_THAT(prepared("").instructions->notices.at(0), HasSubstr("but it is not available"));
  trust();
  // The user's own text is trimmed and comes first, then a blank line, then the command's text
  // with `$ARGUMENTS` replaced by `a.txt`.
  EXPECT_THAT(prepared(" Be brief. ").prompt,
              AllOf(::testing::StartsWith("Be brief.\n\n"), HasSubstr("Review a.txt")));
}

TEST_F(OpenProject, AProjectServersStatusIsShownWhateverTheProjectsTrust) {
  project_.file(".mcp.json", R"({"mcpServers": {"Build": {"command": "make"}}})");
  auto id = mcp::mcp_project_server_id(project_.path(), "Build");
  ToolServers servers(*store_, workspace_, desktop_);
  servers.manager().set_status(id, {.state = protocol::McpServerStatus::Error, .error = "gone"});
  // An id that belongs to no server must not cause an event, so the list below holds just the one
  // for "Build".
  servers.manager().set_status("no such server", {});
  EXPECT_THAT(desktop_.events("mcp://changed"),
              ElementsAre(HasJson(R"({"name": "Build", "status": "error", "error": "gone"})")));
}

TEST(ProjectFolders, ANewProjectTakesTheCleanedNameOrTheFirstFreeNumber) {
  // Blank names get the default, separators become hyphens, and dots and white space at the ends
  // go. Letters outside ASCII stay.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"", "New project"},      {"   ", "New project"}, {"My/App: v2?", "My-App- v2"},
      {"...draft...", "draft"}, {"Проект", "Проект"},   {"\tlist\n", "list"},
  };
  for (auto [wanted, created] : names) {
    // A fresh home for each name, since a folder left by an earlier one would push the next to a
    // number.
    testing::TempHome home;
    EXPECT_EQ(must(create_project_folder(wanted)), home / "Documents/Zuvo" / created) << wanted;
  }

  // A file of the name takes it as a folder would.
  testing::TempHome home;
  home.file("Documents/Zuvo/New project 2");
  // The first call takes the plain name. The second finds the plain name and number 2 taken and so
  // gets 3.
  must(create_project_folder(""));
  EXPECT_EQ(must(create_project_folder("")), home / "Documents/Zuvo/New project 3");
  // Together with the entries above, this takes all numbers up to 1000, where the search gives up.
  for (int number = 4; number <= 1000; ++number)
    home.file(fmt::format("Documents/Zuvo/New project {}", number));
  EXPECT_THAT(create_project_folder(""), FailsWith("could not find a free folder name"));
}

TEST(HookTrust, ApprovalNeedsATrustedProjectAndRevokingDoesNot) {
  using enum HookTrustChange;
  // The third path holds a byte that is not valid UTF-8. The interface can only name it with the
  // replacement character, and the lookup has to match that form.
  std::vector<instructions::HookFile> files{{.path = "/user", .source = protocol::HookSource::User},
                                            {.path = "/project", .source = protocol::HookSource::Project},
                                            {.path = "/a\xFF.json", .source = protocol::HookSource::Plugin}};
  // The result points into `files`, so the comparison is with the element's address and not with
  // an equal copy.
  EXPECT_EQ(hook_trust_decide(files, "/project", true, Approve), &files[1]);
  EXPECT_EQ(hook_trust_decide(files, "/a\uFFFD.json", true, Approve), &files[2]);
  EXPECT_EQ(hook_trust_decide(files, "/project", false, Revoke), &files[1]);
  EXPECT_THAT(hook_trust_decide(files, "/project", false, Approve),
              FailsWith(HasSubstr("trust this project first")));
  EXPECT_THAT(hook_trust_decide(files, "/user", true, Revoke), FailsWith(HasSubstr("always active")));
  EXPECT_THAT(hook_trust_decide(files, "/Project", true, Approve),
              FailsWith(HasSubstr("no hook file /Project")));
}

TEST(TerminalBudget, AllowsTwentyInAMinute) {
  TerminalBudget budget;
  // A minute ahead of the clock, so that the first take opens a new window at exactly `now`.
  // Otherwise the window would start when the budget was built, and the 59 and 60 second checks
  // would not fall on its edge.
  auto now = Clock::now() + 1min;
  for (int count = 0; count < 20; ++count) EXPECT_TRUE(budget.take(now));
  EXPECT_FALSE(budget.take(now + 59s));
  EXPECT_TRUE(budget.take(now + 60s));
}

}  // namespace
}  // namespace zuvo::host
