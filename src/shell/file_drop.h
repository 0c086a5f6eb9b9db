// Tells the page the paths of files that are dragged over it, which a web page cannot learn by itself. The
// view still gets the drag as usual. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "host/desktop.h"

namespace zuvo::shell {

// Emits "shell://drag-enter", "-over", "-drop" and "-leave". Dropped files become loadable as assets.
void report_file_drops(GtkWidget* view, host::Desktop& desktop);

}  // namespace zuvo::shell
