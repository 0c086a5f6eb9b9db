// Who is signed in: the device codes that wait for approval, and the devices with their tokens. Only hashes
// of tokens are kept. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "base/time.h"
#include "gateway/records.h"

namespace zuvo::gateway {

struct DeviceCode {
  std::string user_code;       // shown in the application and on the page
  std::string approval_token;  // proves that an approval comes from our own page
  std::string challenge;
  std::string device_name;
  std::string platform;
  Instant expires_at;
  bool approved = false;
};

class Sessions {
 public:
  static constexpr Duration code_lifetime = 10min;

  static Served<std::unique_ptr<Sessions>> load(Records& records);

  struct Started {
    std::string device_code;
    std::string user_code;
  };
  Started start(std::string challenge, std::string device_name, std::string platform);

  std::optional<DeviceCode> waiting(std::string_view user_code);
  bool approve(std::string_view user_code, std::string_view approval_token);

  // The tokens, once; nothing while the code still waits for its approval.
  Served<std::optional<json::Object>> redeem(const std::string& device_code, std::string_view verifier);

  Served<json::Object> refresh(std::string_view refresh_token);

  // The device that holds this access token.
  std::optional<std::string> device_of(std::string_view access_token) const;

  json::Array devices(std::string_view current_id) const;
  Served<> sign_out(const std::string& device_id);

 private:
  explicit Sessions(Records& records) : records_(records) {}

  DeviceCode* find_code(std::string_view user_code);
  Served<json::Object> issue_tokens(json::Object device, std::string refresh_token);

  Records& records_;
  mutable std::mutex mutex_;
  std::map<std::string, DeviceCode> codes_;      // by device code
  std::map<std::string, json::Object> devices_;  // as stored, so that checking a token needs no query
};

}  // namespace zuvo::gateway
