// Which addresses the built-in browser opens, and what typed text stands for.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zuvo::host {

inline constexpr std::string_view blank_page = "about:blank";

// Only web pages and the blank page.
bool browser_url_allowed(std::string_view address);

// Text that names no site becomes a web search.
Result<std::string> browser_normalize_address(std::string_view typed);

// Whether two addresses differ in their fragments at most.
bool is_same_page(std::string_view left, std::string_view right);

}  // namespace zuvo::host
