// Reads a plugin's folder into a record. Every read is bounded, and whatever cannot be read or breaks a
// rule is left out in silence.
#pragma once

#include <optional>
#include <vector>

#include "os/path.h"
#include "protocol/plugin.h"

namespace zuvo::plugins {

inline constexpr char plugin_manifest_path[] = ".claude-plugin/plugin.json";

// What the marketplace's `entry` says about the plugin wins over its own manifest. Its skills are those of
// `skill_folders` when that is given, else those of its own skills folder. Nothing when the plugin has no
// valid name or nothing to offer.
std::optional<protocol::PluginDetail> plugin_read_manifest(
    const Path& folder, json::View entry = {}, const std::optional<std::vector<Path>>& skill_folders = {});

// Whether installing it brings something that runs on the user's computer.
bool plugin_has_hooks_or_servers(const protocol::PluginDetail& plugin);

}  // namespace zuvo::plugins
