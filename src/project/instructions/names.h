// The rules for names and relative paths that come from files and payloads.
#pragma once

#include <optional>
#include <string_view>

#include "os/path.h"

namespace zuvo::instructions {

// The name of a skill, rule, plugin or marketplace: 1 to 64 of a-z, 0-9, "-" and "_", not starting with
// either of the last two.
bool is_valid_slug(std::string_view name);

// Slugs joined by ":", at most 200 bytes in all.
bool is_valid_command_name(std::string_view name);

// Whether the text after the last "." is `extension` in any letter case. ".md" alone has no extension.
bool has_extension(std::string_view file_name, std::string_view extension);

// Whether it begins like "C:". Such a path is refused here too, since the same plugins, skills and archives
// are used on systems where it would leave its folder.
bool has_drive_prefix(std::string_view path);

// The path without its "." components, if it is safe to join to a folder: not empty, absolute or starting
// with a drive, and free of "..", backslashes and NULs.
std::optional<Path> safe_relative_path(std::string_view path);

// The same for a path that only this system reads, where a backslash or a leading "C:" is part of a name.
std::optional<Path> local_relative_path(std::string_view path);

// As safe_relative_path(), for a file of an organization's skill: a leading "." is refused too.
std::optional<Path> org_safe_relative_path(std::string_view path);

}  // namespace zuvo::instructions
