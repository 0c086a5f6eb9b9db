// Keeps a person's clicks behind the keys typed before them, and their keys behind the clicks before them.
// WebKit hands the page each key only once the page has handled the one before, but a press of the pointer at
// once: a button pressed right after fast typing could act on a field that still lacks the last keys. So a
// press that comes while keys are on their way waits on the view until the page has had those keys, and every
// event after it, key or pointer, waits behind it. The other way round, WebKit hands on a press only after
// the pointer's moves before it, which a busy page takes late, and a key typed right after a click would
// reach the page first, in the field that the click was to leave: so a key waits while a press or a release
// is on its way. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "shell/keys_in_flight.h"

namespace zuvo::shell {

class InputOrder {
 public:
  InputOrder() = default;
  InputOrder(const InputOrder&) = delete;
  InputOrder& operator=(const InputOrder&) = delete;
  ~InputOrder();

  void install(WebKitWebView* view);

 private:
  // Answers whether the event waits, and keeps it then.
  bool holds(GdkEvent* event);
  void on_key_handled();
  void on_press_handled();
  bool presses_in_flight() const { return presses_handled_ < presses_delivered_; }
  // Hands the page what was held, in the order it came, up to a press that must wait for keys before it or a
  // key that must wait for a press. What followed a click comes as long after it as it did: a click can move
  // the focus a moment later.
  void release();
  void watch_page();
  void give_up_on_page();

  GtkWidget* view_ = nullptr;
  KeysInFlight keys_;
  // The presses and releases of the pointer that the view has handed the page, and those the page has had.
  std::uint64_t presses_delivered_ = 0;
  std::uint64_t presses_handled_ = 0;
  std::deque<std::unique_ptr<GdkEvent, decltype(&gdk_event_free)>> held_;
  // When the last click that was held reached the page, while what followed it still waits.
  std::optional<std::uint32_t> clicked_at_;
  bool releasing_ = false;
  guint patience_ = 0;  // the timer after which keys that the page has not had count as lost
  guint pacing_ = 0;    // the timer that hands on what followed a click
};

}  // namespace zuvo::shell
