// What the name of a file or folder says about it. Paths are relative and separated by "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "project/index/file_entry.h"

namespace zuvo::index {

std::string_view file_name(std::string_view path);

// In ASCII lower case. Empty for a name whose only dot is its first character.
std::string file_extension(std::string_view path);

std::optional<Lang> lang_for_path(std::string_view path);

// Pictures, archives, compiled code and the like, which the index does not record.
bool has_skipped_extension(std::string_view path);

// Whether a walk enters a folder of that name.
bool index_dir_filter(std::string_view name);
bool summary_dir_filter(std::string_view name);

// The weight of a path in the ranking: lower for tests and generated code, higher for main source.
double file_name_factor(std::string_view path);

}  // namespace zuvo::index
