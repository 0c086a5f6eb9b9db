// installed.json: which plugins have been added on this computer, and what each of them brought.
#pragma once

#include <mutex>
#include <vector>

#include "os/file_change.h"
#include "project/plugins/stored_list.h"
#include "protocol/marketplace.h"

namespace zuvo::plugins {

// For showing: a damaged file reads as no plugins. Fails only when there is no home folder.
MarketplaceResult<std::vector<protocol::InstalledPlugin>> installed_plugins_load(
    const InstructionSources& sources);

// The registry, open for one change. Other changes wait until this object ends.
class RegistryChange {
 public:
  // Fails when the file is damaged, since saving would forget every plugin that it lists.
  static MarketplaceResult<RegistryChange> begin(const InstructionSources& sources);

  // The registry is written when the change is committed.
  MarketplaceResult<> save(os::FileChange& change) const;

  std::vector<protocol::InstalledPlugin> plugins;

 private:
  explicit RegistryChange(Path path);

  std::unique_lock<std::mutex> lock_;
  Path path_;
};

}  // namespace zuvo::plugins
