// A window of another program, from which a file can be dragged as a file manager offers one: as a
// text/uri-list. Its address is the first argument. It writes a line at each stage of a drag: "ready" once it
// is on the screen, "dragging" when a drag has begun, and "ended" when the drop has been taken or refused.
#include <gtk/gtk.h>
#include <stdio.h>

static void give_address(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                         guint time, gpointer address) {
  gchar* addresses[] = {address, NULL};
  gtk_selection_data_set_uris(data, addresses);
}

static void say(const char* line) {
  puts(line);
  fflush(stdout);
}

static gboolean announce(GtkWidget* widget, GdkEvent* event, gpointer unused) {
  say("ready");
  return FALSE;
}

static void begun(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  say("dragging");
}

static void ended(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  say("ended");
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
  GtkWidget* handle = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), handle);
  GtkTargetEntry uri_list = {"text/uri-list", 0, 0};
  gtk_drag_source_set(handle, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(handle, "drag-data-get", G_CALLBACK(give_address), argv[1]);
  g_signal_connect(handle, "drag-begin", G_CALLBACK(begun), NULL);
  g_signal_connect(handle, "drag-end", G_CALLBACK(ended), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(announce), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
