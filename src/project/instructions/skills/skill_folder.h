// A skill is a folder with a SKILL.md and the files that it refers to.
#pragma once

#include <functional>
#include <string>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::instructions {

inline constexpr char skill_file_name[] = "SKILL.md";
inline constexpr size_t max_skill_files = 100;
inline constexpr size_t max_skill_file_bytes = 100 << 10;  // in a plugin, or from an organization

enum class HiddenFiles { Include, LeaveOut };

// Calls `visit` with the relative path of each regular file in the folder and two levels below it, in path
// order, until it returns false. Links are passed over. So is a folder that cannot be listed, but the first
// such failure is returned at the end.
Result<> visit_skill_files(const Path& folder, HiddenFiles hidden,
                           const std::function<bool(const std::string&)>& visit);

}  // namespace zuvo::instructions
