// The tokens of the signed-in account.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/record.h"

namespace zuvo::protocol {

struct AuthTokens {
  std::string access_token;
  std::string refresh_token;
  std::optional<std::string> device_id;
  std::optional<std::int64_t> expires_at;  // seconds since the Unix epoch
  JSON_RECORD(AuthTokens);
};

// The sign-in service's answer to a refresh.
struct RefreshResponse {
  std::string access_token;
  std::string refresh_token;
  std::optional<std::string> device_id;
  std::optional<std::int64_t> expires_in;  // seconds from now
  JSON_RECORD(RefreshResponse);
};

}  // namespace zuvo::protocol
