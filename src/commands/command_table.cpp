#include "commands/command_table.h"

#include "base/log.h"

namespace zuvo::commands {

std::string Arguments::missing(std::string_view key) const {
  return fmt::format("command {} missing required key {}", command_, key);
}

std::string Arguments::invalid(std::string_view key, const Error& error) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, error.message);
}

Reply refusal(std::string_view text) {
  return std::unexpected(json::write(text));
}

void CommandTable::insert(std::string_view name, Row row) {
  if (!rows_.emplace(name, std::move(row)).second) fatal(fmt::format("command {} is added twice", name));
}

}  // namespace zuvo::commands
