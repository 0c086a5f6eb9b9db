// What isolation the operating system gives to children: none. Protection consists of command analysis,
// the path guard, scrubbed environments and control of process trees, and this report says so.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::sandbox {

struct SandboxCheck {
  std::string kind;
  std::string status;
  bool verified = false;
};

struct SandboxCapabilities {
  std::string platform;
  std::string generated_at;  // RFC 3339
  std::vector<SandboxCheck> checks;
  std::optional<std::string> os_version;
  std::optional<std::string> mechanism;
  std::vector<std::string> unavailable_reasons;
  bool available = false;
};

SandboxCapabilities sandbox_capabilities(
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace zuvo::sandbox
