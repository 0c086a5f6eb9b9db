// The scripts through which the back end sees into a page, each ready to be evaluated. They run in the
// page's own world, so what they answer is as untrusted as the page.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"

namespace zuvo::host::page_scripts {

// Records the page's errors from its first moment, for diagnose().
std::string diagnostics();

// These take the arguments of the agent's tool.
std::string diagnose(json::View arguments);
std::string move_pointer(json::View arguments);
std::string act(json::View arguments);

std::string read();

// "element" or "area" lets the user pick, "poll" fetches what was picked, and "off" gives up.
Result<std::string> select(std::string_view mode);

}  // namespace zuvo::host::page_scripts
