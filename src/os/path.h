// Paths, and the comparisons on them that need no file system.
#pragma once

#include <filesystem>

namespace zuvo {

// Only the lexical half of std::filesystem is used: its operations throw. See os/file.h and os/folder.h.
using Path = std::filesystem::path;

namespace os {

// Whether `path` is `folder` or lies below it, by whole components: /a/bc is not within /a/b.
bool is_within(const Path& path, const Path& folder);

// Whether any component is "..".
bool has_parent_component(const Path& path);

}  // namespace os
}  // namespace zuvo
