// A marketplace is a folder that lists plugins in .claude-plugin/marketplace.json. A folder that is one
// plugin reads as a marketplace of that plugin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/path.h"
#include "project/plugins/marketplace_error.h"
#include "protocol/plugin.h"

namespace zuvo::plugins {

inline constexpr char marketplace_manifest_path[] = ".claude-plugin/marketplace.json";

struct MarketplaceListing {
  std::string name;
  std::vector<protocol::PluginDetail> plugins;
  std::vector<std::string> skipped;  // the names of the entries that could not be read
};

// A marketplace that gives itself no name takes that of its folder, or `folder_name` when it is read from
// elsewhere than its own folder.
MarketplaceResult<MarketplaceListing> marketplace_read_folder(
    const Path& folder, const std::optional<std::string>& folder_name = std::nullopt);

}  // namespace zuvo::plugins
