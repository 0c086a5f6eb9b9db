// The application's commands. Each area has a file of its own, which ends with its rows.
#pragma once

#include "commands/command_table.h"
#include "os/system_figures.h"
#include "protocol/application.h"

namespace zuvo::commands {

void add_account_commands(CommandTable& table);
void add_background_agent_commands(CommandTable& table);
void add_browser_commands(CommandTable& table);
void add_engine_commands(CommandTable& table);
void add_file_commands(CommandTable& table);
void add_git_commands(CommandTable& table);
void add_hook_commands(CommandTable& table);
void add_instruction_commands(CommandTable& table);
void add_local_model_commands(CommandTable& table);
void add_picker_commands(CommandTable& table);
void add_plugin_commands(CommandTable& table);
void add_run_commands(CommandTable& table);
void add_saving_commands(CommandTable& table);
void add_settings_commands(CommandTable& table);
void add_system_commands(CommandTable& table);
void add_terminal_commands(CommandTable& table);
void add_tool_server_commands(CommandTable& table);
void add_update_commands(CommandTable& table);
void add_window_commands(CommandTable& table);
void add_workspace_commands(CommandTable& table);

const CommandTable& all_commands();

// The system that the application runs on, as both the capability reply and the system snapshot give it.
protocol::PlatformInfo this_platform();

// The snapshot's figures, from the machine's memory and the use of its processors in percent.
protocol::SystemSnapshot system_snapshot_of(os::MemoryFigures memory, double processor_use);

}  // namespace zuvo::commands
