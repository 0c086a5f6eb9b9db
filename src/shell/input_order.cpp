#include "shell/input_order.h"

#include <algorithm>
#include <optional>

#include "shell/glib.h"
#include "shell/resources.h"

namespace zuvo::shell {
namespace {

constexpr const char* receipts_world = "key-receipts";

// A page that has had no key or press for this long while some are on their way will not have them: it is
// loading anew, an input method kept the keys, or the press fell on a scroll bar. What waits for them then
// waits no longer.
constexpr unsigned patience_millis = 1000;
// Longer pauses after a click are not waited for again.
constexpr std::uint32_t longest_pause_millis = 200;

bool is_key(const GdkEvent& event) {
  return event.type == GDK_KEY_PRESS || event.type == GDK_KEY_RELEASE;
}

// Those that reach the page as one pointerdown or pointerup each. A double click comes as two presses and,
// besides them, an event of its own that the page never sees as such.
bool is_press(const GdkEvent& event) {
  return (event.type == GDK_BUTTON_PRESS || event.type == GDK_BUTTON_RELEASE) && event.button.button >= 1 &&
         event.button.button <= 3;
}

KeysInFlight::Key key_of(const GdkEventKey& key) {
  return {.press = key.type == GDK_KEY_PRESS,
          .time = key.time,
          .code = static_cast<std::uint16_t>(key.hardware_keycode)};
}

}  // namespace

InputOrder::~InputOrder() {
  for (guint timer : {patience_, pacing_})
    if (timer != 0) g_source_remove(timer);
}

void InputOrder::install(WebKitWebView* view) {
  view_ = GTK_WIDGET(view);
  auto* content = webkit_web_view_get_user_content_manager(view);
  connect(content, "script-message-received::keyHandled",
          [this](WebKitUserContentManager*, gpointer) { on_key_handled(); });
  connect(content, "script-message-received::pressHandled",
          [this](WebKitUserContentManager*, gpointer) { on_press_handled(); });
  for (const char* receipt : {"keyHandled", "pressHandled"})
    webkit_user_content_manager_register_script_message_handler_in_world(content, receipt, receipts_world);
  auto* script = webkit_user_script_new_for_world(
      std::string(resources::key_receipts_js).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, receipts_world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // Connected before WebKit's own handlers, which run last.
  for (const char* signal : {"key-press-event", "key-release-event", "button-press-event",
                             "button-release-event", "motion-notify-event"})
    connect(view_, signal,
            [this](GtkWidget*, GdkEvent* event) -> gboolean { return holds(event) ? TRUE : FALSE; });

  connect(view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent load) {
    if (load == WEBKIT_LOAD_STARTED) give_up_on_page();
  });
  connect(view, "web-process-terminated",
          [this](WebKitWebView*, WebKitWebProcessTerminationReason) { give_up_on_page(); });
}

bool InputOrder::holds(GdkEvent* event) {
  bool passes = releasing_ || held_.empty();
  if (is_key(*event)) {
    auto key = key_of(event->key);
    // WebKit counts on a key that comes back reaching it.
    if (keys_.is_back(key)) return false;
    if (passes && (releasing_ || !presses_in_flight())) {
      keys_.delivered(key);
      watch_page();
      return false;
    }
  } else if (passes && (event->type == GDK_MOTION_NOTIFY || releasing_ || !keys_.any())) {
    if (is_press(*event)) {
      ++presses_delivered_;
      watch_page();
    }
    return false;
  }
  held_.emplace_back(gdk_event_copy(event), gdk_event_free);
  return true;
}

void InputOrder::on_key_handled() {
  keys_.handled();
  watch_page();
  release();
}

void InputOrder::on_press_handled() {
  if (presses_in_flight()) ++presses_handled_;
  watch_page();
  release();
}

void InputOrder::release() {
  if (pacing_ != 0 || std::exchange(releasing_, true)) return;
  while (!held_.empty() && (is_key(*held_.front()) ? !presses_in_flight() : !keys_.any())) {
    if (clicked_at_) {
      auto pause = std::min(gdk_event_get_time(held_.front().get()) - *clicked_at_, longest_pause_millis);
      if (pause > 0) {
        pacing_ = g_timeout_add_once(
            pause,
            [](gpointer self) {
              auto* order = static_cast<InputOrder*>(self);
              order->pacing_ = 0;
              order->clicked_at_.reset();
              order->release();
            },
            this);
        break;
      }
    }
    auto event = std::move(held_.front());
    held_.pop_front();
    gtk_widget_event(view_, event.get());
    if (!is_key(*event)) clicked_at_ = gdk_event_get_time(event.get());
  }
  if (held_.empty()) clicked_at_.reset();
  releasing_ = false;
}

// Waits for the page again from now, while keys or presses are on their way.
void InputOrder::watch_page() {
  if (patience_ != 0) g_source_remove(std::exchange(patience_, 0));
  if (!keys_.any() && !presses_in_flight()) return;
  patience_ = g_timeout_add_once(
      patience_millis,
      [](gpointer self) {
        auto* order = static_cast<InputOrder*>(self);
        order->patience_ = 0;
        order->give_up_on_page();
      },
      this);
}

void InputOrder::give_up_on_page() {
  keys_.forget();
  presses_handled_ = presses_delivered_;
  watch_page();
  release();
}

}  // namespace zuvo::shell
