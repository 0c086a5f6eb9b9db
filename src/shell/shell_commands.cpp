/*
 * Carries out the commands that the page sends to the shell itself. dispatch refuses what is not
 * granted, then lets answer_at_once deal with window and application commands on the calling
 * thread, and gives the slow openers to a task that answers when it is done. Each invocation is
 * answered once, whichever way it goes. Links that arrive through follow_link pass the same
 * permission check, but have nobody to answer and report failures to the log.
 */
#include "shell/shell_commands.h"

#include "base/log.h"
#include "commands/command_table.h"
#include "protocol/manifest.h"
#include "shell/permissions.h"
#include "shell/system_handlers.h"

namespace zuvo::shell {
namespace {

using WindowChange = void (MainWindow::*)() const;

// Commands without arguments or a result, called on the window through the member pointer. An
// entry here has no effect until is_granted also lists its command.
constexpr std::pair<std::string_view, WindowChange> window_changes[] = {
    {"plugin:window|close", &MainWindow::request_close},
    {"plugin:window|minimize", &MainWindow::minimize},
    {"plugin:window|set_focus", &MainWindow::focus},
    {"plugin:window|show", &MainWindow::show},
    {"plugin:window|start_dragging", &MainWindow::start_dragging},
    {"plugin:window|toggle_maximize", &MainWindow::toggle_maximize},
    {"plugin:window|unminimize", &MainWindow::unminimize},
};

// Both open_url and follow_link come through here, so neither can reach the system's handler
// without the check.
Result<> open_permitted_link(const std::string& url) {
  if (!may_open_link(url)) return fail("Not allowed to open url {}", url);
  return open_link(url);
}

Result<> open_url(json::View arguments) {
  return open_permitted_link(arguments["url"].text_or());
}

Result<> reveal_items(json::View arguments) {
  // Stops at the first path that fails; the paths before it have already been shown.
  for (const auto& path : arguments["paths"].strings()) TRY(reveal_in_folder(path));
  return {};
}

// These wait for other programs.
constexpr std::pair<std::string_view, Result<> (*)(json::View)> openers[] = {
    {"plugin:opener|open_url", open_url},
    {"plugin:opener|reveal_item_in_dir", reveal_items},
};

}  // namespace

void ShellCommands::dispatch(const commands::Invocation& invocation) {
  const auto& command = invocation.command;
  // Comes before any lookup, so an unknown command is normally refused here. "Not found" is left
  // for a command that is granted but has no handler.
  if (!is_granted(command))
    return invocation.answer(
        commands::refusal(fmt::format("{} is not allowed: no permission grants it", command)));

  // Malformed arguments become null instead of an error, so commands that take none still work.
  json::Value arguments = json::parse(invocation.arguments_json).value_or(nullptr);
  if (auto result = answer_at_once(command, arguments)) return invocation.answer(json::write(*result));

  for (auto [name, open] : openers) {
    if (name != command) continue;
    // The task may outlive the invocation, which is only a reference here, so it holds its own
    // copies of the arguments and the answer function.
    return openers_.spawn([open, arguments, answer = invocation.answer] {
      auto opened = open(arguments);
      answer(opened ? commands::Reply("null") : commands::refusal(opened.error().message));
    });
  }
  invocation.answer(commands::refusal(fmt::format("Command {} not found", command)));
}

// An empty optional means that the command is not handled here, while an empty JSON value is the
// answer of one that has no result. dispatch tells the two apart.
std::optional<json::Value> ShellCommands::answer_at_once(std::string_view command,
                                                         json::View arguments) const {
  for (auto [name, change] : window_changes) {
    if (name != command) continue;
    (window_.*change)();
    return json::Value();
  }
  if (command == "plugin:window|set_fullscreen") {
    window_.set_fullscreen(arguments["value"].is_true());
    return json::Value();
  }
  if (command == "plugin:window|is_maximized") return json::to_value(window_.is_maximized());
  if (command == "plugin:window|is_fullscreen") return json::to_value(window_.is_fullscreen());
  if (command == "plugin:window|is_decorated") return json::to_value(false);
  if (command == "plugin:app|version") return json::to_value(protocol::manifest::version);
  // The link is kept after it is read, so asking again gives the same one until another is set.
  if (command == "plugin:deep-link|get_current")
    return deep_link_ ? json::to_value(json::array({*deep_link_})) : json::Value();
  return std::nullopt;
}

void ShellCommands::follow_link(std::string url) {
  openers_.spawn([url = std::move(url)] {
    if (auto opened = open_permitted_link(url); !opened)
      log_line("failed to open a link: {}", opened.error().message);
  });
}

}  // namespace zuvo::shell
