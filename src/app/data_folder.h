// The folder that holds the application's data, and its reset.
#pragma once

#include "base/result.h"
#include "os/path.h"

namespace zuvo::app {

Result<Path> data_folder();

// Empties the folder if it holds the marker "reset-app-data", and says whether it did. A reset is tried once
// for each marker. Call it before anything in the folder is opened.
bool app_data_reset_if_requested(const Path& folder);

}  // namespace zuvo::app
