// What is handed to other programs of the desktop: links, files to show, notifications. These calls wait
// for the session bus, so they belong on any thread but the main one.
#pragma once

#include <string>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::shell {

Result<> open_link(const std::string& url);
Result<> open_file(const Path& file);

// Selects the item in the file manager; with no manager on the bus, opens the folder that holds it.
Result<> reveal_in_folder(const Path& item);

Result<> show_notification(const std::string& title, const std::string& body);

}  // namespace zuvo::shell
