// The content security policy of the interface: its own files, the loopback interface and the service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo::shell {

// The https origins of a hosted service, each list separated by blanks.
struct ServiceOrigins {
  std::string sites;  // its web app, back end and hub: the page may reach them and frame them
  std::string api;    // the page may reach its API, but never frame it
};

// `media_origin` is where the page's players read files from, or empty.
std::string content_policy(const ServiceOrigins& service, const std::vector<std::string_view>& script_hashes,
                           std::string_view media_origin = {});

}  // namespace zuvo::shell
