// Rewrites a pattern so that RE2, whose \w, \d, \s and \b know only ASCII, treats all of Unicode alike.
#pragma once

#include <string>
#include <string_view>

namespace zuvo {

// Each \b becomes a group with a name that starts so. The matcher checks its place afterwards.
inline constexpr std::string_view boundary_group_prefix = "word_boundary__";

enum class Boundaries {
  // The group holds RE2's own \b, which is right only between ASCII characters. RE2 then tries the other ways
  // to match at a place where one of them fails, as in \b(go|golang)\b on "golang".
  ascii,
  // The group is empty, which misses no boundary next to a word character beyond ASCII.
  unchecked,
};

std::string widen_to_unicode(std::string_view pattern, Boundaries boundaries);

}  // namespace zuvo
