// Changes to the user's rules, skills, commands, plugins and organization files that a crash leaves whole
// or undone (see os/file_change.h), and their mending at start-up.
#pragma once

#include <optional>

#include "os/file_change.h"
#include "project/instructions/sources.h"

namespace zuvo::instructions {

// The intent records of changes to what lies in `folder`.
inline Path change_journal_in(const Path& folder) {
  return folder / ".changes";
}

// A change whose record goes to the zuvo home, or nowhere when there is none.
Result<os::FileChange> user_file_change(const InstructionSources& sources);

// Finishes or undoes the changes that a crash cut off, in the zuvo home and in the data folder, and removes
// what staging they left. Says on standard error, once, what it mended. Call it before anything reads them.
os::ChangeRecovery file_changes_recover(const std::optional<Path>& zuvo_home, const Path& data_folder);

}  // namespace zuvo::instructions
