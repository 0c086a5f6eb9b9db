// The folder that holds the application's data, and its reset.
#pragma once

#include <string_view>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::app {

Result<Path> data_folder();

// Within the data folder: the processes that each launch has started, which a reset leaves alone, as the
// running launch already notes its own there.
inline constexpr std::string_view started_processes_folder = "children";

// Empties the folder if it holds the marker "reset-app-data", and says whether it did. A reset is tried once
// for each marker, and not while another process has the folder's store open. Call it before anything in the
// folder is opened.
bool app_data_reset_if_requested(const Path& folder);

}  // namespace zuvo::app
