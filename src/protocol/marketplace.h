// The places that plugins come from, and what installing one has done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "protocol/plugin.h"

namespace zuvo::protocol {

enum class MarketplaceSourceKind { Disk, Github, Created };
// These words are the JSON form of the kind, so they must stay fixed when an enumerator is
// renamed.
JSON_ENUM(MarketplaceSourceKind, {Disk, "disk"}, {Github, "github"}, {Created, "created"});

struct MarketplaceSourceRecord {
  std::string id;
  MarketplaceSourceKind kind = MarketplaceSourceKind::Disk;
  std::string name;
  std::string location;
  // Absent and empty are different values, so test for presence.
  std::optional<std::string> reference;
  JSON_RECORD(MarketplaceSourceRecord);
};

struct MarketplaceSourceView {
  MarketplaceSourceRecord source;
  // Zero can mean a source without plugins or one that could not be read; the error tells them
  // apart.
  std::uint64_t plugin_count = 0;
  std::optional<std::string> error;  // why the source could not be read
  JSON_RECORD(MarketplaceSourceView);
};

// Has no error member of its own; what could not be offered is named in the unavailable list
// beside the usable plugins.
struct MarketplaceListing {
  std::string name;
  std::vector<PluginSummary> plugins;
  std::vector<std::string> unavailable;
  JSON_RECORD(MarketplaceListing);
};

enum class InstallScope { User, Project };
JSON_ENUM(InstallScope, {User, "user"}, {Project, "project"});

// The lists name what the installation added.
struct InstalledPlugin {
  std::string marketplace;
  std::string slug;
  std::string name;
  std::string version;
  InstallScope scope = InstallScope::User;
  // Optional apart from the scope, and the type itself does not tie the two together, so test for
  // it even when the scope is a project.
  std::optional<std::string> project_root;
  std::vector<std::string> skills;
  std::vector<std::string> rules;
  std::vector<std::string> commands;
  std::vector<std::string> hooks;
  // Kept separately from the list of hooks; don't assume that it equals the list's length.
  std::uint64_t hook_count = 0;
  std::vector<std::string> mcp_servers;
  bool managed = false;
  JSON_RECORD(InstalledPlugin);
};

// Separates what was added from what is stale, skipped or unsupported, so a caller can act on each
// group by itself.
struct PluginInstallReport {
  std::vector<std::string> installed_skills;
  std::vector<std::string> installed_rules;
  std::vector<std::string> installed_commands;
  std::uint64_t installed_hooks = 0;
  std::vector<std::string> hook_files;
  std::vector<std::string> installed_mcp;
  std::vector<std::string> mcp_ids;
  std::vector<std::string> stale_mcp_ids;
  std::vector<std::string> stale_hook_files;
  std::vector<std::string> skipped;
  std::uint64_t unsupported = 0;
  // False unless set, so a report left at its defaults reads as one that updated nothing.
  bool updated = false;
  JSON_RECORD(PluginInstallReport);
};

}  // namespace zuvo::protocol
