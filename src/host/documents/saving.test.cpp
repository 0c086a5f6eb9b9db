/*
 * Tests both save functions against real temporary folders, with a scripted dialog in place of the
 * user. The plan test makes several saves into one folder and then compares the whole listing, so
 * a stray file would show up as well.
 */
#include "host/documents/saving.h"

#include "host/host_fixture.h"

namespace zuvo::host {
namespace {

using namespace zuvo::testing;
using ::testing::StartsWith;

// Answers at once with the prepared refusal or choice and keeps the name it was offered. As it
// starts out, with neither set, it acts like a dismissed dialog.
class SaveDialog final : public RecordingDesktop {
 public:
  Result<std::vector<Path>, DialogError> choose_files(const FileDialog& dialog, const Cancel&) override {
    proposed = dialog.suggested_name;
    if (refusal) return fail(*refusal);
    return choice;
  }

  std::vector<Path> choice;
  std::optional<DialogError> refusal;
  std::string proposed;
};

TEST(SavePlan, AConversationKeepsOneFileUnderItsFirstTitle) {
  TempDir plans;
  must(save_plan(plans.path(), {"3f2a9c1e-77b0", "Add dark mode, part 2!", "first"}));
  auto file = must(save_plan(plans.path(), {"3f2a9c1e-77b0", "Renamed", "second"}));
  must(save_plan(plans.path(), {"ab-CD_ef-12", "", ""}));
  // The id leaves no tag, so "chat" stands in; the letters outside ASCII turn into hyphens, and
  // those at the ends are trimmed to leave "n-c-d".
  must(save_plan(plans.path(), {"../", "Ünïcödé", ""}));
  must(save_plan(plans.path(), {"cafe0001", std::string(47, 'a') + " " + std::string(12, 'b'), ""}));
  // One byte over the limit. Its tag matches the first conversation's file, which must still read
  // "second" afterwards.
  EXPECT_THAT(save_plan(plans.path(), {"3f2a9c1e", "", std::string((2 << 20) + 1, 'x')}),
              FailsWith("That plan is too large to save."));

  EXPECT_THAT(plans.files(),
              ::testing::ElementsAre(std::string(47, 'a') + "-cafe0001.md",
                                     "add-dark-mode-part-2-3f2a9c1e.md", "n-c-d-chat.md", "plan-abCDef12.md"))
      << "a slug is cut at 48 characters, and a separator left at its end goes";
  EXPECT_EQ(plans.read(file), "second");
}

TEST(SaveDocument, ProposesASafeNameAndWritesNothingWhenDismissed) {
  SaveDialog dialog;
  const std::pair<const char*, const char*> names[] = {
      {" report.pdf ", "report.pdf"}, {"a:b?.pdf", "a-b-.pdf"}, {"...", "document"}, {"../..\\x", "-..-x"}};
  for (auto [given, proposed] : names) {
    EXPECT_EQ(must(save_document(dialog, given, "", {})), std::nullopt);
    EXPECT_EQ(dialog.proposed, proposed);
  }
  // Six characters of base64 without padding are refused, although the first four alone would
  // decode.
  EXPECT_THAT(save_document(dialog, "a", "bmV3IQ", {}), FailsWith(StartsWith("invalid document data: ")));
}

TEST(SaveDocument, PutsANewFileInPlaceInsteadOfEmptyingTheOldOne) {
  auto folder = TempDir().file("report", "old").link("shortcut", "report");
  // A handle opened before the save tells the two ways of writing apart: it still reads "old" only
  // if the old file was left whole and a new one took its name.
  auto before = must(os::File::open(folder / "report"));
  SaveDialog dialog;
  dialog.choice = {folder / "shortcut"};

  // "bmV3" decodes to "new". The answer is the link that was chosen, not the file behind it.
  EXPECT_EQ(must(save_document(dialog, "a", "bmV3", {})), folder / "shortcut");
  EXPECT_EQ(folder.read("report"), "new");
  EXPECT_EQ(must(before.read_all()), "old");
}

TEST(SaveDocument, SaysWhichStepFailedAndWhy) {
  auto folder = TempDir().folder("taken");
  SaveDialog dialog;
  const std::pair<Path, std::string> cases[] = {
      {folder / "missing/x", "could not create " + (folder / "missing/x").native() + ": No such file"},
      {folder / "taken", "could not create " + (folder / "taken").native() + ": Is a directory"},
  };
  for (const auto& [place, message] : cases) {
    dialog.choice = {place};
    EXPECT_THAT(save_document(dialog, "a", "bmV3", {}), FailsWith(StartsWith(message)));
  }
  dialog.refusal = DialogError{DialogError::Kind::NotLocal, "sftp://far/x is elsewhere"};
  EXPECT_THAT(save_document(dialog, "a", "bmV3", {}),
              FailsWith("that location cannot be saved to: sftp://far/x is elsewhere"));
  EXPECT_THAT(folder.files(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zuvo::host
