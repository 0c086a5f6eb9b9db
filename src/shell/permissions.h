// Which of the shell's own commands the page may call, and which links it may hand to the system. The back
// end's commands need no grant.
#pragma once

#include <string_view>

namespace zuvo::shell {

// The shell's commands are named "plugin:<namespace>|<command>".
bool is_shell_command(std::string_view command);
bool is_granted(std::string_view command);

bool may_open_link(std::string_view url);

}  // namespace zuvo::shell
