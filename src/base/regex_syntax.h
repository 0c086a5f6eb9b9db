// Rewrites a pattern so that RE2, whose \w, \d, \s and \b know only ASCII, treats all of Unicode alike.
#pragma once

#include <string>
#include <string_view>

namespace zuvo {

// Each \b becomes an empty group with a name that starts so. The matcher checks its place afterwards.
inline constexpr std::string_view boundary_group_prefix = "word_boundary__";

std::string widen_to_unicode(std::string_view pattern);

}  // namespace zuvo
