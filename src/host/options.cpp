#include "host/options.h"

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::host {

std::optional<std::string> agent_api_base_url(const os::Environment& environment) {
  for (const auto* name : {"VITE_ZUVO_AGENT_API_URL", "ZUVO_AGENT_API_URL"}) {
    auto variable = environment.find(name);
    // A value that is not UTF-8 cannot be an address, so it counts as not set.
    if (variable == environment.end() || !utf8::is_valid(variable->second) ||
        text::is_blank(variable->second))
      continue;
    auto address = text::trim_end(text::trim(variable->second), "/");
    return std::string(text::trim_end(text::strip_suffix(address, "/agent/v1").value_or(address), "/"));
  }
  return std::nullopt;
}

}  // namespace zuvo::host
