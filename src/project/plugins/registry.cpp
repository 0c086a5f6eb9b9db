#include "project/plugins/registry.h"

#include "project/instructions/text_file.h"

namespace zuvo::plugins {
namespace {

std::mutex registry_mutex;

struct Registry {
  std::vector<protocol::InstalledPlugin> plugins;
  JSON_RECORD(Registry);
};

void Registry::describe(Fields& fields) {
  fields.optional("plugins", &Self::plugins);
}

MarketplaceResult<Path> installed_plugins_path(const InstructionSources& sources) {
  return TRY(marketplace_dir(sources)) / "installed.json";
}

}  // namespace

MarketplaceResult<std::vector<protocol::InstalledPlugin>> installed_plugins_load(
    const InstructionSources& sources) {
  auto path = TRY(installed_plugins_path(sources));
  return read_stored_list<Registry, protocol::InstalledPlugin>(path).value_or(Registry()).plugins;
}

RegistryChange::RegistryChange(Path path) : lock_(registry_mutex), path_(std::move(path)) {}

MarketplaceResult<RegistryChange> RegistryChange::begin(const InstructionSources& sources) {
  RegistryChange change(TRY(installed_plugins_path(sources)));
  auto problem = fmt::format("{} could not be read: ", instructions::path_text(change.path_));
  change.plugins =
      TRY(with_prefix(problem, read_stored_list<Registry, protocol::InstalledPlugin>(change.path_))).plugins;
  return change;
}

MarketplaceResult<> RegistryChange::save(os::FileChange& change) const {
  TRY(change.add_file(path_, json::write_pretty(Registry{plugins}), os::Placement::Replace));
  return {};
}

}  // namespace zuvo::plugins
