// The commands that ask the user for files or a folder.
#include "base/encoding.h"
#include "base/utf8.h"
#include "commands/areas.h"
#include "os/file.h"
#include "protocol/workspace.h"

namespace zuvo::commands {
namespace {

using host::FileDialog;

// 50 << 20 is 52,428,800 bytes, and a file of exactly that size is still read.
constexpr std::uint64_t attachment_size_limit = 50 << 20;

Result<std::vector<Path>> choose(const Call& call, const FileDialog& dialog) {
  // The desktop reports failures in a dialog error type; naming the type here converts it to the
  // common one before the prefix is added.
  Result<std::vector<Path>> chosen = call.desktop.choose_files(dialog, call.cancel);
  return with_prefix("the file window failed: ", std::move(chosen));
}

Outcome<std::optional<std::string>> choose_one(const Call& call, const FileDialog& dialog) {
  auto chosen = TRY(choose(call, dialog));
  // An empty choice means that the user closed the dialog, which is answered as null and not as an
  // error.
  if (chosen.empty()) return std::nullopt;
  return utf8::lossy(chosen.front().native());
}

Result<std::optional<std::string>> attachment_content(const Path& file) {
  // The size is asked for first, so a file above the limit is never loaded; it is still listed by
  // name, with null for its content.
  if (TRY(os::file_info(file)).size > attachment_size_limit) return std::nullopt;
  return base64_encode(TRY(os::read_bytes(file)));
}

Outcome<std::vector<protocol::PickedFile>> attachment_pick(const Call& call,
                                                           std::vector<std::string> extensions) {
  FileDialog dialog{.kind = FileDialog::Kind::OpenFiles};
  // With no extensions the filter stays unset, instead of being one that matches nothing.
  if (!extensions.empty()) dialog.filter = {"Files this model accepts", std::move(extensions)};

  std::vector<protocol::PickedFile> attachments;
  for (const auto& file : TRY(choose(call, dialog))) {
    auto name = utf8::lossy(file.filename().native());
    // The first file that can't be read ends the whole pick and drops those already encoded; the
    // prefix tells the user which one it was.
    attachments.push_back({name, TRY(with_prefix(name + ": ", attachment_content(file)))});
  }
  return attachments;
}

Outcome<std::optional<std::string>> skill_pick_file(const Call& call) {
  return choose_one(call, {.filter = FileDialog::Filter{"Skill (SKILL.md)", {"md", "markdown"}}});
}

// Whatever keeps the folder dialog from answering reads as no choice: it has no failure of its own.
Outcome<std::optional<std::string>> workspace_pick_folder(const Call& call) {
  if (auto chosen = choose_one(call, {.kind = FileDialog::Kind::OpenFolder})) return chosen;
  return std::optional<std::string>();
}

}  // namespace

void add_picker_commands(CommandTable& table) {
  table.add("attachment_pick", {"extensions"}, attachment_pick);
  table.add("skill_pick_file", {}, skill_pick_file);
  table.add("workspace_pick_folder", {}, workspace_pick_folder);
}

}  // namespace zuvo::commands
