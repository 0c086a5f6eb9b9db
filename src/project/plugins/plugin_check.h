// What is asked of a plugin before any of it is written. The record may come from anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "project/plugins/marketplace_error.h"
#include "protocol/plugin.h"

namespace zuvo::plugins {

struct CheckedPlugin {
  std::string hook_file;  // its text; written only when it has hooks
  uint64_t hook_count = 0;
  uint64_t unsupported = 0;  // contents that cannot be added
};

// Every name and path must be safe to join to a folder, and every hook must load.
MarketplaceResult<CheckedPlugin> plugin_check(const protocol::PluginDetail& plugin);

}  // namespace zuvo::plugins
