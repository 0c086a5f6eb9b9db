/*
 * Reads the list of installed plugins and prepares its replacement. Loading for display takes no
 * lock, whereas a RegistryChange holds `registry_mutex` from before its read until it ends, so the
 * changes of one process follow one another. Saving only adds the new text to a file change, so
 * that change must be committed while the RegistryChange still lives.
 */
#include "project/plugins/registry.h"

#include "project/instructions/text_file.h"

namespace zuvo::plugins {
namespace {

std::mutex registry_mutex;

using Plugins = std::vector<protocol::InstalledPlugin>;

// Only the form that is written: each entry an object, and its scope a name.
struct StoredPlugins : json::Form<Plugins> {
  static Result<Plugins> read(const json::Value& value) {
    // Anything but an array is left to the base reader, and so is an entry without a scope.
    if (value.is_array()) {
      for (const json::Value& entry : value.get_array()) {
        if (!entry.is_object()) return json::invalid_type(entry, "struct InstalledPlugin");
        const json::Value* scope = entry.get_object().if_contains("scope");
        if (scope && !scope->is_string()) return json::invalid_type(*scope, "string");
      }
    }
    return json::Form<Plugins>::read(value);
  }
};

struct Registry {
  Plugins plugins;
  JSON_RECORD(Registry);
};

void Registry::describe(Fields& fields) {
  fields.object_only();
  fields.optional<StoredPlugins>("plugins", &Self::plugins);
}

Result<Registry> read_registry(const Path& path) {
  return read_stored_list<Registry, protocol::InstalledPlugin>(path, "plugins");
}

MarketplaceResult<Path> installed_plugins_path(const InstructionSources& sources) {
  return TRY(marketplace_dir(sources)) / "installed.json";
}

}  // namespace

MarketplaceResult<std::vector<protocol::InstalledPlugin>> installed_plugins_load(
    const InstructionSources& sources) {
  auto path = TRY(installed_plugins_path(sources));
  return read_registry(path).value_or(Registry()).plugins;
}

// The mutex is not recursive: a thread that holds one change must not begin another.
RegistryChange::RegistryChange(Path path) : lock_(registry_mutex), path_(std::move(path)) {}

MarketplaceResult<RegistryChange> RegistryChange::begin(const InstructionSources& sources) {
  // The lock comes before the read. Otherwise two changes could start from the same list, and the
  // later save would lose what the earlier one added.
  RegistryChange change(TRY(installed_plugins_path(sources)));
  auto problem = fmt::format("{} could not be read: ", instructions::path_text(change.path_));
  change.plugins = TRY(with_prefix(problem, read_registry(change.path_))).plugins;
  return change;
}

MarketplaceResult<> RegistryChange::save(os::FileChange& change) const {
  TRY(change.add_file(path_, json::write_pretty(Registry{plugins}), os::Placement::Replace));
  return {};
}

}  // namespace zuvo::plugins
