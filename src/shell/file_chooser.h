// The system's file dialog. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "host/desktop.h"

namespace zuvo::shell {

// The theme of the page that the dialog is shown over.
enum class Look { Light, Dark };

using Chosen = Result<std::vector<Path>, host::DialogError>;

// Returns at once. `done` gets the files of this computer that were chosen, and none when the dialog is
// dismissed. A place to save to that is no such file fails as NotLocal.
void show_file_chooser(GtkWindow* parent, Look look, const host::FileDialog& dialog,
                       std::function<void(Chosen)> done);

// Shows the files whose names end in one of the filter's extensions, written in any case. The caller owns
// the floating reference.
GtkFileFilter* file_filter(const host::FileDialog::Filter& wanted);

// The file that a "file:" address names on this computer, or why it names none.
Result<Path> local_file(const char* address);

}  // namespace zuvo::shell
