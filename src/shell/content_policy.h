// The content security policy of the interface: its own files, the loopback interface and the service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo::shell {

// `service_hosts` are the https origins of a hosted service, separated by blanks.
std::string content_policy(std::string_view service_hosts,
                           const std::vector<std::string_view>& script_hashes);

}  // namespace zuvo::shell
