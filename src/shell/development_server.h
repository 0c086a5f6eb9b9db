// Where a development build loads its page from, in place of the program's own pages.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zuvo::shell {

// The origin of the development server that the build names, or empty when it names none. The page that it
// serves is given the bridge, so only an http address of this computer counts; anything else is refused.
Result<std::string> development_origin(std::string_view configured);

}  // namespace zuvo::shell
