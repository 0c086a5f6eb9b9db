// The system's file dialog. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "host/desktop.h"

namespace zuvo::shell {

// The theme of the page that the dialog is shown over.
enum class Look { Light, Dark };

// Returns at once. `done` gets the local files that were chosen, and none when the dialog is dismissed.
void show_file_chooser(GtkWindow* parent, Look look, const host::FileDialog& dialog,
                       std::function<void(std::vector<Path>)> done);

// The file that a "file:" address names on this machine.
std::optional<Path> local_file(const char* address);

}  // namespace zuvo::shell
