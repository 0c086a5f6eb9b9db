// The files that a registry entry lists under its base folder: the zuvo home, or a project's .zuvo. The
// registry can be edited by hand, so a name that would lead anywhere else is passed over.
#pragma once

#include <string>
#include <vector>

#include "os/path.h"
#include "protocol/marketplace.h"

namespace zuvo::plugins {

// The skill folders and the rule, command and hook files that are still there, and of the right kind; each
// once.
std::vector<Path> installed_items(const Path& base, const protocol::InstalledPlugin& entry);

// Whether they exist or not.
std::vector<std::string> installed_hook_files(const Path& base, const protocol::InstalledPlugin& entry);

// The command files that are still there, for prune_command_folders() once they have been deleted.
std::vector<Path> installed_command_files(const Path& base, const protocol::InstalledPlugin& entry);

// Removes the folders of commands such as git:commit that have become empty, for each of these files that is
// gone: a folder whose file was not deleted here may be the user's own.
void prune_command_folders(const Path& base, const std::vector<Path>& command_files);

}  // namespace zuvo::plugins
