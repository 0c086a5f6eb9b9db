// The application's one window. It has no title bar: the interface draws its own. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

namespace zuvo::shell {

class MainWindow {
 public:
  struct Handlers {
    std::function<void()> close_requested;
    std::function<void()> resized;
  };

  MainWindow(GtkWidget* page, Handlers handlers);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  GtkWindow* window() const { return window_; }

  // Holds the page; what is added to it lies above the page.
  GtkOverlay* overlay() const { return overlay_; }

  void show() const;
  void hide() const;
  // What shows where the page has not drawn yet.
  void set_background(const GdkRGBA& colour) const;
  void request_close() const;
  void minimize() const;
  void unminimize() const;
  void focus() const;

  // Shown and holding the keyboard focus: the person is looking at it.
  bool is_in_front() const;
  bool is_maximized() const;
  void toggle_maximize() const;
  bool is_fullscreen() const;
  void set_fullscreen(bool fullscreen) const;

  // Lets the press that is still held move the window.
  void start_dragging() const;

 private:
  void watch_presses(GtkWidget* page);

  GtkWindow* window_;
  GtkOverlay* overlay_;
  std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> held_press_{nullptr, gdk_event_free};
};

}  // namespace zuvo::shell
