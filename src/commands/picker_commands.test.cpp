/*
 * Runs the picker commands straight from the table's rows, without a dispatcher, against a desktop
 * that answers file dialogs from memory. A test sets a choice or a failure on that desktop, runs a
 * command, and checks the JSON reply and the dialogs that were asked for. The files are real ones
 * in a temporary folder, so contents, sizes and read errors come from the file system.
 */
#include <filesystem>

#include "commands/areas.h"
#include "host/host.h"
#include "host/host_fixture.h"

namespace zuvo::commands {
namespace {

using ::testing::ElementsAre;
using testing::must;

// Answers every file dialog with the same choice, and remembers the dialogs that it was asked to show.
class ChoosingDesktop : public host::RecordingDesktop {
 public:
  std::vector<Path> choice;
  std::vector<host::FileDialog> dialogs;

  Result<std::vector<Path>, host::DialogError> choose_files(const host::FileDialog& dialog,
                                                            const Cancel&) override {
    // Recorded before the failure is looked at, so a dialog that fails is remembered too.
    dialogs.push_back(dialog);
    if (failure) return fail(host::DialogError{.message = *failure});
    return choice;
  }

  // While this is set it wins over `choice`, for each kind of dialog.
  std::optional<std::string> failure;
};

struct Pickers : ::testing::Test {
  testing::TempDir data;
  testing::TempDir files;
  ChoosingDesktop desktop;
  // Declared after the folder and the desktop because it is opened with both: members are built in
  // this order and destroyed in reverse, so the host goes first.
  std::unique_ptr<host::Host> host =
      must(host::Host::open({.data_folder = data.path(), .service_url = "http://127.0.0.1:9"}, desktop));

  Reply run(std::string_view command, const json::Value& arguments = json::object({})) {
    const Call call{{desktop, *host}, {}, {}};
    return all_commands().rows().at(command).run(call, {command, arguments});
  }

  Reply pick_attachments(json::Value extensions) {
    return run("attachment_pick", json::object({{"extensions", std::move(extensions)}}));
  }

  Path sized(const std::string& name, std::uintmax_t size) {
    files.file(name);
    // Growing an empty file this way fills it with zeros, so the test needn't write 50 MiB itself.
    std::filesystem::resize_file(files / name, size);
    return files / name;
  }
};

TEST_F(Pickers, AnAttachmentComesWholeUpToFiftyMebibytesAndOnlyByNameAboveThem) {
  // Lengths of 0, 3 and 4 bytes cover the cases of base64: no output, one full group without
  // padding, and a group followed by a single byte, which needs "==".
  files.file("empty").file("three", "abc").file("four", "abcd");
  desktop.choice = {files / "empty", files / "three", files / "four"};
  EXPECT_EQ(must(pick_attachments(json::array({"png", "pdf"}))),
            R"([{"name":"empty","dataBase64":""},{"name":"three","dataBase64":"YWJj"},)"
            R"({"name":"four","dataBase64":"YWJjZA=="}])");
  ASSERT_EQ(desktop.dialogs.size(), 1U);
  EXPECT_EQ(desktop.dialogs[0].kind, host::FileDialog::Kind::OpenFiles);
  EXPECT_EQ(desktop.dialogs[0].filter->name, "Files this model accepts");
  EXPECT_THAT(desktop.dialogs[0].filter->extensions, ElementsAre("png", "pdf"));

  desktop.choice = {sized("limit", 50 << 20), sized("over", (50 << 20) + 1)};
  auto picked = testing::parse_json(must(pick_attachments(json::array({}))));
  const auto& list = picked.as_array();
  // Base64 gives 4 characters for every 3 bytes begun: 52,428,800 bytes make 17,476,267 groups, or
  // 69,905,068 characters.
  EXPECT_EQ(list.at(0).as_object().at("dataBase64").as_string().size(), 4U * (((50 << 20) + 2) / 3));
  EXPECT_EQ(json::write(list.at(1)), R"({"dataBase64":null,"name":"over"})");
}

TEST_F(Pickers, ACancelledDialogAnswersNothingAndNoTypesMeanNoFilter) {
  // The desktop's choice was never set, so it is empty, as after a cancelled dialog.
  EXPECT_EQ(must(pick_attachments(json::array({}))), "[]");
  EXPECT_EQ(must(run("skill_pick_file")), "null");

  ASSERT_EQ(desktop.dialogs.size(), 2U);
  EXPECT_FALSE(desktop.dialogs[0].filter);
  EXPECT_EQ(desktop.dialogs[1].kind, host::FileDialog::Kind::OpenFile);
  EXPECT_EQ(desktop.dialogs[1].filter->name, "Skill (SKILL.md)");
  EXPECT_THAT(desktop.dialogs[1].filter->extensions, ElementsAre("md", "markdown"));
}

TEST_F(Pickers, ADialogThatGaveNoAnswerFailsAFilePickButNotAFolderPick) {
  desktop.failure = "the dialog was given up before it answered";
  for (auto command : {"attachment_pick", "skill_pick_file"}) {
    // The skill picker takes no extensions; the extra argument doesn't keep it from reaching the
    // dialog.
    auto refused = run(command, json::object({{"extensions", json::array({})}}));
    ASSERT_FALSE(refused) << command;
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("the file window failed: the dialog was given up"));
  }
  // The same failure is still set, yet the folder picker answers null.
  EXPECT_EQ(must(run("workspace_pick_folder")), "null");
}

TEST_F(Pickers, OneUnreadableFileFailsTheWholePickWithItsName) {
  files.file("SKILL.md", "x");
  // The second file is never created, so the first is read without trouble before the pick fails.
  desktop.choice = {files / "SKILL.md", files / "gone.txt"};
  auto refused = pick_attachments(json::array({}));
  ASSERT_FALSE(refused);
  // The error is JSON text too, so the quote before the name shows that the message starts with
  // it.
  EXPECT_THAT(refused.error(), ::testing::HasSubstr(R"("gone.txt: )"));
  EXPECT_THAT(refused.error(), ::testing::HasSubstr("(os error 2)"));

  // Only the first path of the choice is used and no file is read, so the missing second one does
  // no harm here.
  EXPECT_EQ(must(run("skill_pick_file")), fmt::format(R"("{}")", (files / "SKILL.md").native()));
}

}  // namespace
}  // namespace zuvo::commands
