// What the agent is told about a page's errors: without the noise, and too short to flood its context.
#pragma once

#include <string>

#include "base/json.h"

namespace zuvo::host {

// `answer` comes from the page and may have any shape. `arguments` are the tool's.
json::Object browser_diagnose_report(const std::string& tab, json::View answer, json::View arguments);

}  // namespace zuvo::host
