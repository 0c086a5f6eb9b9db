// The commands that the shell itself answers: the window, links and the deep link. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/task/task_group.h"
#include "commands/invocation.h"
#include "shell/main_window.h"

namespace zuvo::shell {

class ShellCommands {
 public:
  explicit ShellCommands(const MainWindow& window) : window_(window) {}

  void dispatch(const commands::Invocation& invocation);

  // Opens a link with the system's handler, if the page may, and says so only on standard error if it fails.
  void follow_link(std::string url);

  void set_deep_link(std::string link) { deep_link_ = std::move(link); }

 private:
  std::optional<json::Value> answer_at_once(std::string_view command, json::View arguments) const;

  const MainWindow& window_;
  std::optional<std::string> deep_link_;
  TaskGroup openers_;
};

}  // namespace zuvo::shell
