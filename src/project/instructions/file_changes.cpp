#include "project/instructions/file_changes.h"

#include "base/log.h"
#include "os/folder.h"
#include "project/instructions/hooks/hook_selection.h"

namespace zuvo::instructions {
namespace {

// Where changes stage their files: beside each place that they write.
std::vector<Path> staging_places(const Path& home) {
  std::vector<Path> folders = {home,
                               home / "skills",
                               home / "rules",
                               home / "commands",
                               home / plugin_hooks_folder,
                               home / "marketplace",
                               home / "marketplace" / "cache",
                               home / "marketplaces"};
  for (const auto& entry : os::list_folder(home / "commands").value_or(std::vector<os::FolderEntry>())) {
    if (entry.kind == os::FileKind::Folder) folders.push_back(home / "commands" / entry.name);
  }
  return folders;
}

}  // namespace

Result<os::FileChange> user_file_change(const InstructionSources& sources) {
  if (!sources.zuvo_home) return os::FileChange::begin(std::nullopt);
  return os::FileChange::begin(change_journal_in(*sources.zuvo_home));
}

os::ChangeRecovery file_changes_recover(const std::optional<Path>& zuvo_home, const Path& data_folder) {
  std::vector<Path> data_places = {data_folder};
  auto recovery = os::finish_interrupted_changes(change_journal_in(data_folder), data_places);
  if (zuvo_home)
    recovery += os::finish_interrupted_changes(change_journal_in(*zuvo_home), staging_places(*zuvo_home));
  if (recovery != os::ChangeRecovery{}) {
    log_line(
        "mended file changes that a crash cut off: {} finished, {} undone, {} leftover staging folder(s) "
        "removed",
        recovery.finished, recovery.undone, recovery.staging_removed);
  }
  return recovery;
}

}  // namespace zuvo::instructions
