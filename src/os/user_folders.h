// Where the user's things belong, by HOME and the XDG conventions. Nothing is created or cached here.
#pragma once

#include <optional>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::os {

std::optional<Path> home_folder();
std::optional<Path> data_folder();    // $XDG_DATA_HOME, else ~/.local/share
std::optional<Path> cache_folder();   // $XDG_CACHE_HOME, else ~/.cache
std::optional<Path> config_folder();  // $XDG_CONFIG_HOME, else ~/.config

// From the variable of that name, else from user-dirs.dirs. Nothing when neither names one.
std::optional<Path> documents_folder();  // XDG_DOCUMENTS_DIR
std::optional<Path> downloads_folder();  // XDG_DOWNLOAD_DIR

Path system_temporary_folder();  // $TMPDIR, else /tmp
Result<Path> working_folder();
Result<Path> current_program();

}  // namespace zuvo::os
