/*
 * Decides by fixed tables what the page may ask of the shell. A command is split into namespace
 * and name, and both must match one entry; a link is judged by how it begins. Whatever the tables
 * do not list is refused.
 */
#include "shell/permissions.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::shell {
namespace {

constexpr std::string_view command_prefix = "plugin:";

// `commands` is one text with single spaces between the names, which is_granted splits at each
// check.
struct Grant {
  std::string_view name_space;
  std::string_view commands;
};

// A namespace may have several entries, as "window" does: the search goes on through all of them,
// so their commands add up.
constexpr Grant grants[] = {
    {"app",
     "bundle_type identifier name register_listener remove_listener shell_version supports_multiple_windows "
     "version"},
    {"deep-link", "get_current"},
    {"dialog", "message open save"},
    {"event", "emit emit_to listen unlisten"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
     "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
     "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"opener", "open_url reveal_item_in_dir"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"process", "restart"},
    {"resources", "close"},
    {"tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"updater", "check download download_and_install install"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window",
     "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
     "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused "
     "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible "
     "monitor_from_point outer_position outer_size primary_monitor scale_factor scene_identifier theme "
     "title"},
    {"window",
     "close maximize minimize set_focus set_fullscreen show start_dragging toggle_maximize unmaximize "
     "unminimize"},
};

constexpr std::string_view link_scopes[] = {
    "http://", "https://", "mailto:", "tel:", "vscode://file/", "cursor://file/"};

}  // namespace

bool is_shell_command(std::string_view command) {
  return command.starts_with(command_prefix);
}

bool is_granted(std::string_view command) {
  // "plugin:window|close" splits into "window" and "close", which is granted; "plugin:menu|close"
  // is not, since "close" is not listed under "menu". Without the prefix the text becomes empty,
  // has no "|" and is refused.
  auto parts = text::split_once(text::strip_prefix(command, command_prefix).value_or(""), "|");
  return parts && std::ranges::any_of(grants, [&](const Grant& grant) {
           return grant.name_space == parts->first &&
                  text::is_one_of(parts->second, text::split(grant.commands, " "));
         });
}

bool may_open_link(std::string_view url) {
  // A C string ends at the first null character, so a link that holds one could be cut short when
  // passed on, and what is opened would not be what was checked.
  return text::starts_with_any(url, link_scopes) && !url.contains('\0');
}

}  // namespace zuvo::shell
