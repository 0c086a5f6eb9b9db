// The window's buttons, for when the interface cannot reach the shell directly.
#include "commands/areas.h"

namespace zuvo::commands {
namespace {

using host::WindowAction;

template <WindowAction action>
Outcome<> change_window(const Call& call) {
  return call.desktop.change_window(action);
}

bool window_is_maximized(const Call& call) {
  return call.desktop.window_is_maximized(call.cancel);
}

// The window always opens at its initial size, so there is no state to keep.
void keep_no_state(const Call&) {}

}  // namespace

void add_window_commands(CommandTable& table) {
  table.add("window_close", {}, change_window<WindowAction::Close>);
  table.add("window_is_maximized", {}, window_is_maximized);
  table.add("window_minimize", {}, change_window<WindowAction::Minimize>);
  table.add("window_state_load", {}, keep_no_state);
  table.add("window_state_save", {}, keep_no_state);
  table.add("window_toggle_fullscreen", {}, change_window<WindowAction::ToggleFullscreen>);
  table.add("window_toggle_maximize", {}, change_window<WindowAction::ToggleMaximize>);
}

}  // namespace zuvo::commands
