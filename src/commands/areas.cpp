#include "commands/areas.h"

namespace zuvo::commands {

const CommandTable& all_commands() {
  static const CommandTable commands = [] {
    CommandTable table;
    add_picker_commands(table);
    add_system_commands(table);
    add_window_commands(table);
    return table;
  }();
  return commands;
}

}  // namespace zuvo::commands
