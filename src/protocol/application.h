// The application itself: its settings, its build, its machine and its updates.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/record.h"

namespace zuvo::protocol {

struct AppSettings {
  std::string theme;
  std::string accent;
  std::string density;
  json::Object others;  // the interface's own, kept as they came
  JSON_RECORD(AppSettings);
};

struct PlatformInfo {
  std::string os;
  std::string arch;
  std::string os_version;
  JSON_RECORD(PlatformInfo);
};

struct SandboxInfo {
  bool available = false;
  std::string kind;
  JSON_RECORD(SandboxInfo);
};

struct AppLimits {
  // Widen before converting to bytes: 4096 * 1024 * 1024 is 4294967296, which wraps to 0 in 32
  // bits.
  std::uint32_t max_file_size_mb = 0;
  std::uint32_t max_terminals = 0;
  std::uint32_t max_parallel_tools = 0;
  JSON_RECORD(AppLimits);
};

struct AppInfo {
  std::uint32_t ipc_api_version = 0;
  std::string event_spec_version;
  std::string app_version;
  std::string build_sha;
  std::string channel;
  PlatformInfo platform;
  // Ordered and unique by name, so iteration order does not vary between runs. Look names up with
  // find or contains, because operator[] would add a missing one as false.
  std::map<std::string, bool> features;
  SandboxInfo sandbox;
  AppLimits limits;
  bool offline = false;
  bool air_gapped = false;
  JSON_RECORD(AppInfo);
};

// The memory figures are stored side by side and nothing here derives one from another, so whoever
// fills the snapshot must keep total, free, used and percent consistent.
struct SystemSnapshot {
  double memory_total_mb = 0;
  double memory_free_mb = 0;
  double memory_used_mb = 0;
  double memory_used_percent = 0;
  std::uint64_t cpu_count = 0;
  double cpu_usage_percent = 0;
  PlatformInfo platform;
  JSON_RECORD(SystemSnapshot);
};

struct UpdateInfo {
  std::string version;
  std::string notes;
  // Unset means that no date is known, which differs from an empty text.
  std::optional<std::string> date;
  JSON_RECORD(UpdateInfo);
};

}  // namespace zuvo::protocol
