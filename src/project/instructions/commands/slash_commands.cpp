/*
 * Finds command files in the project and the user's home, gives each a name and a status, and
 * turns one into a request. command_folders sets the order of the search, find_command_files walks
 * each folder, and commands_load reads the files and has NameClaims settle their status. Nothing
 * is kept between calls: slash_command_read and command_invoke_prompt list everything anew and
 * then read the chosen file a second time, so each must handle a file that has become unreadable
 * in between.
 */
#include "project/instructions/commands/slash_commands.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/name_claims.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

using protocol::CommandListEntry;
using protocol::CommandScope;
using protocol::SkillStatus;

constexpr size_t max_folder_depth = 3;
constexpr size_t max_loaded_commands = 128;

struct CommandFolder {
  Path path;
  // Becomes the `source` of an entry. It views string literals only, so nothing has to own the
  // text.
  std::string_view label;
  CommandScope scope;
};

struct CommandFile {
  std::string name;
  Path path;
};

// The order matters, because names are claimed in it: a project's loaded command comes before the
// user's command of the same name.
std::vector<CommandFolder> command_folders(const InstructionSources& sources) {
  std::vector<CommandFolder> folders;
  if (sources.project_root) {
    for (auto label : {".zuvo/commands", ".claude/commands"}) {
      folders.push_back({*sources.project_root / label, label, CommandScope::Project});
    }
  }
  if (sources.zuvo_home) {
    folders.push_back({*sources.zuvo_home / "commands", "~/.zuvo/commands", CommandScope::User});
  }
  return folders;
}

void find_command_files(const Path& folder, const std::string& prefix, size_t depth,
                        std::vector<CommandFile>& found) {
  if (depth > max_folder_depth) return;
  for (const auto& entry : entries_of(folder)) {
    if (entry.name.starts_with('.')) continue;
    // The name is made valid UTF-8 for showing, while the path below keeps the entry's own name so
    // that the file can still be opened.
    auto name = prefix + utf8::lossy(entry.name);
    if (entry.kind == os::FileKind::Folder) {
      find_command_files(folder / entry.name, name + ':', depth + 1, found);
    } else if (name.ends_with(".md") || name.ends_with(".MD")) {
      // Cuts at the last dot only, so a.b.md is named a.b.
      found.push_back({name.substr(0, name.rfind('.')), folder / entry.name});
    }
  }
}

// A project's file is held to the project root; for a user's file no such bound is passed.
std::optional<TextFile> read_command(const InstructionSources& sources, const Path& path,
                                     CommandScope scope) {
  return read_text_file_within(path, scope == CommandScope::Project ? sources.project_root : std::nullopt);
}

std::unexpected<CommandError> not_found(std::string_view requested) {
  return fail(CommandError{CommandError::Kind::NotFound,
                           fmt::format("No command named `{}` is available in this project.", requested)});
}

std::unexpected<CommandError> refuse(std::string message) {
  return fail(CommandError{CommandError::Kind::Message, std::move(message)});
}

}  // namespace

std::vector<CommandListEntry> commands_load(const InstructionSources& sources) {
  std::vector<CommandListEntry> entries;
  NameClaims claims(max_loaded_commands);
  for (const auto& folder : command_folders(sources)) {
    std::vector<CommandFile> found;
    find_command_files(folder.path, "", 0, found);
    for (const auto& [name, path] : found) {
      auto file = read_command(sources, path, folder.scope);
      // A file that cannot be read is left out before it can claim a name.
      if (!file) continue;
      auto parsed = frontmatter_parse(file->text);
      auto body = text::trim(parsed.body);
      auto id = path_text(path);
      // Claims are made in listing order. When the project is not trusted, its /go is listed as
      // untrusted and the user's /go can still be loaded.
      auto status =
          claims.claim(name, {.valid = is_valid_command_name(name) && !body.empty(),
                              .trusted = folder.scope == CommandScope::User || sources.project_trusted,
                              .enabled = !sources.is_disabled(id)});
      entries.push_back({.id = id,
                         .name = name,
                         .description = listed_description(parsed, DescriptionLine::FirstNotBlank),
                         .argument_hint = text_clip(text::trim(parsed.text("argument-hint").value_or(""))),
                         .scope = folder.scope,
                         .status = status,
                         .path = id,
                         .bytes = file->size,
                         .approx_tokens = approx_tokens(body),
                         .allowed_tools = allowed_tools(parsed),
                         .source = std::string(folder.label)});
    }
  }
  return entries;
}

Result<std::string, CommandError> slash_command_read(const InstructionSources& sources, std::string_view id) {
  auto entries = commands_load(sources);
  // The id is only compared with the listed paths, and the listed path is the one opened, so a
  // path outside the command folders ends as not found.
  auto entry = std::ranges::find_if(entries, [&](const auto& listed) { return same_file(listed.path, id); });
  if (entry == entries.end()) return not_found(id);
  // Only this status is refused: an invalid, disabled or shadowed command can still be opened and
  // looked at.
  if (entry->status == SkillStatus::Untrusted)
    return refuse("Trust this project before opening its commands.");
  auto file = read_command(sources, entry->path, entry->scope);
  if (!file) return refuse("The command file could not be read.");
  return std::move(file->text);
}

Result<CommandPrompt, CommandError> command_invoke_prompt(const InstructionSources& sources,
                                                          std::string_view name, std::string_view arguments) {
  for (const auto& entry : commands_load(sources)) {
    // Several entries can share a name, so the search goes on past those that are not loaded. A
    // name that has only such entries is reported as not found.
    if (entry.status != SkillStatus::Loaded || entry.name != name) continue;
    auto file = read_command(sources, entry.path, entry.scope);
    if (!file) return refuse(fmt::format("The file for command /{} could not be read.", name));
    return command_prompt_build(file->text, name, arguments, sources);
  }
  return not_found(name);
}

// Works on entries already loaded, so the caller need not list the folders again. Commands with
// another status, such as invalid ones, are not named.
std::optional<std::string> untrusted_commands_notice(std::span<const CommandListEntry> entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    if (entry.status == SkillStatus::Untrusted) names.push_back('/' + entry.name);
  }
  if (names.empty()) return std::nullopt;
  return fmt::format(
      "This project has commands ({}) that were not loaded because the project is not trusted.",
      text::join(names, ", "));
}

}  // namespace zuvo::instructions
