// Feature flags, from the service and to the interface.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct RemoteFlag {
  bool enabled = false;
  bool killed = false;

  bool is_on() const { return enabled && !killed; }
  JSON_RECORD(RemoteFlag);
};

struct RemotePayload {
  std::map<std::string, RemoteFlag> flags;
  std::string version;
  JSON_RECORD(RemotePayload);
};

struct FlagState {
  std::string key;
  bool enabled = false;
  bool killed = false;
  bool operator==(const FlagState&) const = default;
};

// The flags as the service gave them at one time, and as the cache keeps them.
struct FlagSnapshot {
  std::vector<FlagState> flags;
  std::string version;
  std::int64_t fetched_at = 0;  // when the reply was read, in seconds since the Unix epoch
  bool operator==(const FlagSnapshot&) const = default;
};

// A snapshot by flag name, for looking flags up.
struct FlagMap {
  std::string version;
  std::map<std::string, RemoteFlag> flags;
  std::int64_t fetched_at = 0;
};

// Reads the service's reply, its flags once each in ascending byte order of their names. A member given
// twice, in the reply or in one flag, refuses it whole; a flag named twice keeps its last value.
Result<FlagSnapshot> flag_snapshot_from_reply(std::string_view text, std::int64_t now);

// A kill lasts until the service names that flag again: each killed flag of `previous` that `fresh` lacks
// is appended to it, in the order of `previous`. Flags of `previous` that are not killed are dropped.
FlagSnapshot carry_killed_flags(FlagSnapshot fresh, std::span<const FlagState> previous);

// Of two entries with one key, the later in the list wins.
FlagMap flag_snapshot_to_map(const FlagSnapshot& snapshot);

struct FlagsResult {
  std::map<std::string, bool> flags;
  std::string version;
  bool stale = false;
  JSON_RECORD(FlagsResult);
};

}  // namespace zuvo::protocol
