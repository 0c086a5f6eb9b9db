/*
 * Opens recorded changes to the user's instruction files and, at start-up, settles those that a
 * crash cut off. user_file_change and file_changes_recover both take the journal's place from
 * change_journal_in, so recovery looks where the records were put. Recovery handles the data
 * folder first and then the zuvo home, if there is one, passing for each the staging folders and a
 * test for paths. It adds up the counts of both, logs them and returns them.
 */
#include "project/instructions/file_changes.h"

#include "base/log.h"
#include "base/text.h"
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
  // A commands folder that cannot be listed counts as empty, so a home without one does not stop
  // the recovery.
  for (const auto& entry : os::list_folder(home / "commands").value_or(std::vector<os::FolderEntry>())) {
    if (entry.kind == os::FileKind::Folder) folders.push_back(home / "commands" / entry.name);
  }
  return folders;
}

// A plugin installed for a project writes into these folders of the project's ".zuvo".
bool is_in_project_folder(const Path& path) {
  // Climbs from the path towards the root. For /p/.zuvo/skills/x/SKILL.md it stops at skills,
  // whose parent is .zuvo; /p/.zuvo/other.json reaches the root and is refused.
  for (auto folder = path; folder.has_relative_path(); folder = folder.parent_path()) {
    if (folder.parent_path().filename() == ".zuvo" &&
        text::is_one_of(folder.filename().native(), {"skills", "rules", "commands", plugin_hooks_folder})) {
      return true;
    }
  }
  return false;
}

// Before the intent records, a folder was replaced by renaming it to "<name>.previous" and then renaming
// "<name>.incoming" to its place. What a crash left of that is put back as it was.
size_t mend_old_replacements(const Path& folder) {
  size_t mended = 0;
  for (const auto& entry : os::list_folder(folder).value_or(std::vector<os::FolderEntry>())) {
    if (entry.kind != os::FileKind::Folder) continue;
    auto path = folder / entry.name;
    // A folder still under this name never reached its place, so it is dropped and the old one
    // stays in use.
    if (entry.name.ends_with(".incoming")) {
      mended += os::remove_tree(path) ? 1 : 0;
    } else if (auto name = text::strip_suffix(entry.name, ".previous")) {
      auto target = folder / std::string(*name);
      // If the target exists, the new folder arrived and the old one is only a leftover. If not,
      // the crash came between the two renames, and x.previous becomes x again. Only a step that
      // worked is counted.
      mended += (os::name_is_taken(target) ? os::remove_tree(path) : os::rename(path, target)) ? 1 : 0;
    }
  }
  return mended;
}

}  // namespace

Result<os::FileChange> user_file_change(const InstructionSources& sources) {
  // The sources may bring steps of their own; otherwise the durable ones are used.
  auto& steps = sources.change_steps ? *sources.change_steps : os::ChangeSteps::durable();
  if (!sources.zuvo_home) return os::FileChange::begin(std::nullopt, steps);
  return os::FileChange::begin(change_journal_in(*sources.zuvo_home), steps);
}

os::ChangeRecovery file_changes_recover(const std::optional<Path>& zuvo_home, const Path& data_folder) {
  std::vector<Path> data_places = {data_folder};
  auto recovery =
      os::finish_interrupted_changes(change_journal_in(data_folder), data_places,
                                     [&](const Path& path) { return os::is_within(path, data_folder); });
  // Folders renamed back are counted here too, so this number covers more than removals.
  recovery.staging_removed += mend_old_replacements(data_folder);
  if (zuvo_home) {
    // Records in the home may also name paths in a project's .zuvo, since a plugin installed for a
    // project writes there.
    recovery += os::finish_interrupted_changes(
        change_journal_in(*zuvo_home), staging_places(*zuvo_home),
        [&](const Path& path) { return os::is_within(path, *zuvo_home) || is_in_project_folder(path); });
    recovery.staging_removed += mend_old_replacements(*zuvo_home / "marketplace" / "cache");
  }
  if (recovery.finished + recovery.undone + recovery.staging_removed > 0) {
    log_line(
        "mended file changes that a crash cut off: {} finished, {} undone, {} leftover staging folder(s) "
        "removed",
        recovery.finished, recovery.undone, recovery.staging_removed);
  }
  // Records that could not be used are logged apart from the counts above, so they show even when
  // nothing was mended.
  if (!recovery.left.empty()) {
    std::vector<std::string> records;
    std::ranges::transform(recovery.left, std::back_inserter(records),
                           [](const Path& path) { return path.string(); });
    log_line("left {} change record(s) that could not be used, and all that they name: {}",
             recovery.left.size(), text::join(records, ", "));
  }
  return recovery;
}

}  // namespace zuvo::instructions
