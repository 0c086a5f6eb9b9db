#include "commands/areas.h"

namespace zuvo::commands {

const CommandTable& all_commands() {
  static const CommandTable commands = [] {
    CommandTable table;
    add_account_commands(table);
    add_background_agent_commands(table);
    add_browser_commands(table);
    add_engine_commands(table);
    add_file_commands(table);
    add_git_commands(table);
    add_hook_commands(table);
    add_instruction_commands(table);
    add_local_model_commands(table);
    add_picker_commands(table);
    add_plugin_commands(table);
    add_run_commands(table);
    add_saving_commands(table);
    add_settings_commands(table);
    add_system_commands(table);
    add_terminal_commands(table);
    add_tool_server_commands(table);
    add_update_commands(table);
    add_window_commands(table);
    add_workspace_commands(table);
    return table;
  }();
  return commands;
}

}  // namespace zuvo::commands
