/*
 * Builds a GTK top-level window around the page and passes the window manager's close requests and
 * size reports to the handlers given to the constructor. The page sits in an overlay and the
 * overlay in the window, so destroying the window destroys all three. The other methods mostly ask
 * GTK for a change or read its present state, and no copy of the maximized or fullscreen state is
 * kept here. What is remembered is the latest press on the page, because start_dragging needs its
 * details.
 */
#include "shell/main_window.h"

#include <algorithm>

#include <fmt/format.h>

#include "protocol/manifest.h"
#include "shell/glib.h"
#include "shell/resources.h"

namespace zuvo::shell {
namespace {

constexpr int initial_width = 1120;
constexpr int initial_height = 760;
constexpr int minimum_width = 900;
constexpr int minimum_height = 600;

// An empty title bar of our own removes the system's, yet keeps the shadow and the edges for resizing.
void remove_title_bar(GtkWindow* window) {
  auto* empty = gtk_fixed_new();
  gtk_widget_set_no_show_all(empty, TRUE);
  // GTK may ignore a custom title bar on a window that is already visible, so this has to come
  // before show().
  gtk_window_set_titlebar(window, empty);

  Owned<GtkCssProvider> style(gtk_css_provider_new());
  gtk_css_provider_load_from_data(style.get(), resources::window_css.data(),
                                  static_cast<gssize>(resources::window_css.size()), nullptr);
  // set_background selects the window by this name; the two must stay the same.
  gtk_widget_set_name(GTK_WIDGET(window), "main-window");
  // The screen keeps its own reference to the provider, so the rules stay in force after `style`
  // is gone. They reach every widget on the screen, not just this window's.
  gtk_style_context_add_provider_for_screen(gtk_window_get_screen(window), GTK_STYLE_PROVIDER(style.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void set_icon(GtkWindow* window) {
  // The stream reads the embedded bytes in place: with a null destroy function it neither copies
  // nor frees them.
  Owned<GInputStream> bytes(g_memory_input_stream_new_from_data(
      resources::icon_png.data(), static_cast<gssize>(resources::icon_png.size()), nullptr));
  Owned<GdkPixbuf> icon(gdk_pixbuf_new_from_stream(bytes.get(), nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
}

// The window.css edge that stands in for a shadow when nothing composites, on each side.
constexpr int solid_edge = 3;

struct Size {
  int width;
  int height;
};

// What the monitor's work area can hold, less the edge that a window without a compositor is drawn with.
Size room_on_screen() {
  auto* display = gdk_display_get_default();
  auto* monitor = gdk_display_get_primary_monitor(display);
  // Some desktops name no primary monitor, as under Wayland. The first monitor then stands in, and
  // with none at all the preferred size is used unchanged.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return {initial_width, initial_height};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // The edge is drawn on both sides, so each dimension loses it twice: without a compositor, a
  // work area of 1024 by 768 leaves 1018 by 762.
  int edges = gdk_screen_is_composited(gdk_display_get_default_screen(display)) ? 0 : 2 * solid_edge;
  return {area.width - edges, area.height - edges};
}

}  // namespace

MainWindow::MainWindow(GtkWidget* page, Handlers handlers)
    : window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))), overlay_(GTK_OVERLAY(gtk_overlay_new())) {
  gtk_window_set_title(window_, std::string(protocol::manifest::product_name).c_str());
  // A window that opens larger than the screen puts its own title bar and edges out of reach.
  auto room = room_on_screen();
  gtk_window_set_default_size(window_, std::min(initial_width, room.width),
                              std::min(initial_height, room.height));
  remove_title_bar(window_);
  set_icon(window_);

  // The page's size request is what keeps the window from being made smaller. It is capped by the
  // screen as well, or it would force the window past the default size set above: with room for
  // 800 by 560, both sizes become 800 by 560.
  gtk_widget_set_size_request(page, std::min(minimum_width, room.width),
                              std::min(minimum_height, room.height));
  gtk_container_add(GTK_CONTAINER(overlay_), page);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(overlay_));
  // Shows the contents but not the window, so show() has only the top level left to reveal.
  gtk_widget_show_all(GTK_WIDGET(overlay_));
  // Focus belongs to a window, so the page must already be inside one.
  gtk_widget_grab_focus(page);

  watch_presses(page);
  // TRUE stops GTK's default answer to this event, which is to destroy the window. request_close
  // arrives here too, because gtk_window_close sends the same event.
  connect(window_, "delete-event", [requested = handlers.close_requested](GtkWidget*, GdkEvent*) -> gboolean {
    requested();
    return TRUE;
  });
  // The window manager reports a new size and a new state apart, in either order.
  for (const char* signal : {"configure-event", "window-state-event"})
    connect(window_, signal, [resized = handlers.resized](GtkWidget*, GdkEvent*) -> gboolean {
      // Runs for a mere move as well, since configure-event reports the position along with the
      // size. FALSE lets GTK go on with its own handling.
      resized();
      return FALSE;
    });
}

// GTK itself holds the reference to a top-level window, so it is ended with destroy and not by
// dropping a reference.
MainWindow::~MainWindow() {
  gtk_widget_destroy(GTK_WIDGET(window_));
}

// Copies the press, since GTK frees the event after the handlers have run. The release of any
// button clears the copy, and FALSE lets the click go on to the page.
void MainWindow::watch_presses(GtkWidget* page) {
  for (const char* signal : {"button-press-event", "button-release-event"})
    connect(page, signal, [this](GtkWidget*, GdkEvent* event) -> gboolean {
      held_press_.reset(event->type == GDK_BUTTON_RELEASE ? nullptr : gdk_event_copy(event));
      return FALSE;
    });
}

void MainWindow::show() const {
  gtk_widget_show(GTK_WIDGET(window_));
}

// Opaque red, for example, gives "#main-window { background-color: rgb(255,0,0); }"; the doubled
// braces are fmt's way to write one. The provider is added to the window's own style context, so
// child widgets do not get the rule.
void MainWindow::set_background(const GdkRGBA& colour) const {
  auto css = fmt::format("#main-window {{ background-color: {}; }}", take_text(gdk_rgba_to_string(&colour)));
  Owned<GtkCssProvider> style(gtk_css_provider_new());
  gtk_css_provider_load_from_data(style.get(), css.c_str(), static_cast<gssize>(css.size()), nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                 GTK_STYLE_PROVIDER(style.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void MainWindow::hide() const {
  gtk_widget_hide(GTK_WIDGET(window_));
}

void MainWindow::request_close() const {
  gtk_window_close(window_);
}

void MainWindow::minimize() const {
  gtk_window_iconify(window_);
}

void MainWindow::unminimize() const {
  gtk_window_deiconify(window_);
}

void MainWindow::focus() const {
  gtk_window_present(window_);
}

bool MainWindow::is_in_front() const {
  return gtk_widget_is_visible(GTK_WIDGET(window_)) != FALSE && gtk_window_is_active(window_) != FALSE;
}

bool MainWindow::is_maximized() const {
  return gtk_window_is_maximized(window_) != FALSE;
}

void MainWindow::toggle_maximize() const {
  is_maximized() ? gtk_window_unmaximize(window_) : gtk_window_maximize(window_);
}

bool MainWindow::is_fullscreen() const {
  // The GdkWindow exists only once the widget is realized; before that the answer is false.
  auto* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  return surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

// Only a request: the window manager carries it out later, and is_fullscreen follows when the new
// state is reported.
void MainWindow::set_fullscreen(bool fullscreen) const {
  fullscreen ? gtk_window_fullscreen(window_) : gtk_window_unfullscreen(window_);
}

// Hands the button, screen position and time of the held press to the window manager, which then
// does the moving. With no button down the call does nothing.
void MainWindow::start_dragging() const {
  if (!held_press_) return;
  const auto& press = held_press_->button;
  gtk_window_begin_move_drag(window_, static_cast<gint>(press.button), static_cast<gint>(press.x_root),
                             static_cast<gint>(press.y_root), press.time);
}

}  // namespace zuvo::shell
