// The application's commands. Each area has a file of its own, which ends with its rows.
#pragma once

#include "commands/command_table.h"

namespace zuvo::commands {

void add_picker_commands(CommandTable& table);
void add_system_commands(CommandTable& table);
void add_window_commands(CommandTable& table);

const CommandTable& all_commands();

}  // namespace zuvo::commands
