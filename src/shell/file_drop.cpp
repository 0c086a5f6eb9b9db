#include "shell/file_drop.h"

#include "base/json.h"
#include "shell/file_chooser.h"
#include "shell/glib.h"
#include "shell/main_thread.h"

namespace zuvo::shell {
namespace {

struct Drag {
  void report(std::string_view event) const {
    auto payload = json::object({{"paths", files}, {"position", json::object({{"x", x}, {"y", y}})}});
    if (!files.empty()) desktop.emit(event, json::write(payload));
  }

  void end(std::string_view event) {
    report(event);
    files.clear();
  }

  host::Desktop& desktop;
  std::vector<Path> files;
  int x = 0;
  int y = 0;
};

std::vector<Path> files_in(GtkSelectionData* data) {
  std::vector<Path> files;
  gchar** addresses = gtk_selection_data_get_uris(data);
  for (gchar** address = addresses; address != nullptr && *address != nullptr; ++address)
    if (auto file = local_file(*address)) files.push_back(*std::move(file));
  g_strfreev(addresses);
  return files;
}

}  // namespace

void report_file_drops(GtkWidget* view, host::Desktop& desktop) {
  auto drag = std::make_shared<Drag>(desktop);

  // The view asks for the dragged data itself, as soon as the pointer enters.
  connect(view, "drag-data-received",
          [drag](GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint) {
            // A drag that starts inside the window is made by a page, which must not get files by naming
            // them.
            if (!drag->files.empty() || gtk_drag_get_source_widget(context) != nullptr) return;
            drag->files = files_in(data);
            drag->report("shell://drag-enter");
          });
  connect(view, "drag-motion", [drag](GtkWidget*, GdkDragContext*, gint x, gint y, guint) -> gboolean {
    drag->x = x;
    drag->y = y;
    drag->report("shell://drag-over");
    return FALSE;
  });
  connect(view, "drag-drop", [drag](GtkWidget*, GdkDragContext*, gint, gint, guint) -> gboolean {
    for (const auto& file : drag->files) drag->desktop.allow_asset(file);
    drag->end("shell://drag-drop");
    return FALSE;
  });
  // GTK also says "leave" just before a drop, so wait to see whether one follows.
  connect(view, "drag-leave", [drag](GtkWidget*, GdkDragContext*, guint) {
    post_to_main([drag] { drag->end("shell://drag-leave"); });
  });
}

}  // namespace zuvo::shell
