// What the name of a workspace file or folder says about it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::protocol {

// "image/png" and the like, by the extension in any letter case.
std::optional<std::string_view> image_mime_for_path(const std::filesystem::path& path);

// "audio" or "video".
std::optional<std::string_view> media_kind_for_path(const std::filesystem::path& path);

// The folder's own name, or "workspace" when it has none.
std::string workspace_display_name(const std::filesystem::path& folder);

// Whether a walk of the workspace lists, and enters, an entry of this name.
bool workspace_walk_filter(std::string_view name);

}  // namespace zuvo::protocol
