// Turns a plugin into the skill, rule, command and hook files that the loaders read, and takes them away
// again. Tool servers and hook approvals are the caller's to store or drop, as the reports say.
// Safe to call from any thread: changes take turns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/instructions/sources.h"
#include "project/plugins/marketplace_error.h"
#include "protocol/marketplace.h"

namespace zuvo::plugins {

// The organization's sync removes only what it has added itself.
enum class AddedBy { User, Organization };

// Replaces an earlier installation of the same plugin, but never a file from elsewhere: that item is
// skipped. After a failure, the files and the registry are as they were.
MarketplaceResult<protocol::PluginInstallReport> plugin_install(
    const instructions::InstructionSources& sources, std::string_view marketplace,
    const protocol::PluginDetail& plugin, protocol::InstallScope scope, AddedBy added_by = AddedBy::User);

struct PluginUninstallReport {
  std::vector<std::string> mcp_ids;  // those that no other installation lists
  std::vector<std::string> hook_files;
  size_t deleted = 0;  // skill folders and files
};

// For the project scope, `project_root` must be that of the open project.
MarketplaceResult<PluginUninstallReport> plugin_uninstall(
    const instructions::InstructionSources& sources, std::string_view marketplace, std::string_view slug,
    protocol::InstallScope scope, const std::optional<std::string>& project_root = std::nullopt);

}  // namespace zuvo::plugins
