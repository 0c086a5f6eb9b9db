// Who the application is, to the system and to the service.
#pragma once

#include <string>
#include <string_view>

namespace zuvo::protocol::manifest {

inline constexpr std::string_view product_name = "Zuvo AI";
inline constexpr std::string_view package_name = "zuvo-desktop";
inline constexpr std::string_view version = "5.15.28";
inline constexpr std::string_view identifier = "com.zuvo.agent";
inline constexpr std::string_view deep_link_scheme = "zuvo-agent";
inline constexpr std::string_view platform = "linux";

// The origin under which the window serves the interface.
inline constexpr std::string_view page_origin = "zuvo://app";

inline std::string user_agent() {
  return std::string(package_name).append("/").append(version);
}

}  // namespace zuvo::protocol::manifest
