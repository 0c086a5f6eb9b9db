// Feature flags, from the service and to the interface.
#pragma once

#include <map>
#include <string>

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

// The service's reply. A member given twice, in the reply or in one flag, refuses it whole; a flag named
// twice keeps its last value.
Result<RemotePayload> remote_payload_read(std::string_view text);

struct FlagsResult {
  std::map<std::string, bool> flags;
  std::string version;
  bool stale = false;
  JSON_RECORD(FlagsResult);
};

}  // namespace zuvo::protocol
