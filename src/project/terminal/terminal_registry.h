// A file that always lists the shells that are running, so that after a crash the next start can end them.
// It is a safety net: a failure to write it is never reported.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "os/path.h"

namespace zuvo::terminal {

// Every shell carries its session's id in this variable, which its processes inherit.
inline constexpr std::string_view session_variable = "ZUVO_TERMINAL_SESSION";

struct RegistryEntry {
  std::string session_id;
  std::string workspace_id;
  std::uint32_t pid = 0;  // 0 while the shell is being started: it is then found by `session_variable`
  std::uint32_t group_pid = 0;
  std::int64_t started_at = 0;  // milliseconds since the Unix epoch
  std::string text;

  bool operator==(const RegistryEntry&) const = default;
};

// Starts empty and overwrites the file, so sweep that first. Any thread may call it.
class TerminalRegistry {
 public:
  explicit TerminalRegistry(Path file) : file_(std::move(file)) {}

  void insert(const RegistryEntry& entry);
  void remove(const std::string& session_id);

 private:
  Path file_;
  std::mutex mutex_;
  std::map<std::string, RegistryEntry> entries_;
};

// Lines that cannot be read are skipped; a file that cannot be read has no entries.
std::vector<RegistryEntry> registry_file_read(const Path& file);

struct PtySweepReport {
  std::vector<std::uint32_t> ended;
  std::vector<std::uint32_t> gone;
  std::vector<std::uint32_t> reused;  // the id is now another process's, which was left alone

  bool operator==(const PtySweepReport&) const = default;
};

// Ends the process trees that an earlier run left behind, also of a shell that was being started, says so
// on standard error, and empties the file.
PtySweepReport terminal_orphans_reap(const Path& file);

}  // namespace zuvo::terminal
