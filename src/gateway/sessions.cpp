#include "gateway/sessions.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/uuid.h"

namespace zuvo::gateway {
namespace {

constexpr std::string_view collection = "devices";
constexpr std::int64_t token_lifetime_seconds = 30 * 24 * 3600;

// Eight characters that cannot be mistaken for each other, as in "WDJB-MJHT".
std::string make_user_code() {
  constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (unsigned char byte : random_bytes(8)) code += alphabet[byte % alphabet.size()];
  return code.insert(4, "-");
}

bool holds_token(json::View device, std::string_view key, std::string_view token_hash) {
  return secrets_equal(device[key].text_or(), token_hash);
}

}  // namespace

Served<std::unique_ptr<Sessions>> Sessions::load(Records& records) {
  std::unique_ptr<Sessions> sessions(new Sessions(records));
  for (const auto& device : TRY(records.list(collection)))
    sessions->devices_[json::View(device)["id"].text_or()] = device;
  return sessions;
}

Sessions::Started Sessions::start(std::string challenge, std::string device_name, std::string platform) {
  Started started{random_hex(32), make_user_code()};
  std::lock_guard lock(mutex_);
  std::erase_if(codes_, [](const auto& entry) { return entry.second.expires_at < Clock::now(); });
  codes_[started.device_code] = {started.user_code,      random_hex(16),      std::move(challenge),
                                 std::move(device_name), std::move(platform), Clock::now() + code_lifetime};
  return started;
}

DeviceCode* Sessions::find_code(std::string_view user_code) {
  for (auto& [device_code, code] : codes_)
    if (secrets_equal(code.user_code, user_code) && Clock::now() < code.expires_at) return &code;
  return nullptr;
}

std::optional<DeviceCode> Sessions::waiting(std::string_view user_code) {
  std::lock_guard lock(mutex_);
  const auto* code = find_code(user_code);
  return code != nullptr ? std::optional(*code) : std::nullopt;
}

bool Sessions::approve(std::string_view user_code, std::string_view approval_token) {
  std::lock_guard lock(mutex_);
  auto* code = find_code(user_code);
  if (code == nullptr || !secrets_equal(code->approval_token, approval_token)) return false;
  return code->approved = true;
}

Served<std::optional<json::Object>> Sessions::redeem(const std::string& device_code,
                                                     std::string_view verifier) {
  std::lock_guard lock(mutex_);
  auto found = codes_.find(device_code);
  if (found == codes_.end() || found->second.expires_at < Clock::now())
    return refuse(400, "This sign-in has expired.");
  if (!secrets_equal(base64url_encode(sha256(verifier)), found->second.challenge))
    return refuse(400, "This sign-in was rejected.");
  if (!found->second.approved) return std::nullopt;

  auto code = std::move(codes_.extract(found).mapped());
  auto device = json::object({{"id", uuid_v4()},
                              {"name", code.device_name},
                              {"platform", code.platform},
                              {"lastLoginAt", format_rfc3339(unix_millis())}});
  return issue_tokens(std::move(device), random_hex(32));
}

Served<json::Object> Sessions::refresh(std::string_view refresh_token) {
  auto hash = sha256_hex(refresh_token);
  std::lock_guard lock(mutex_);
  // The refresh token stays the same: a new one would be lost if the application died before saving it.
  for (const auto& [id, device] : devices_)
    if (holds_token(device, "refreshHash", hash)) return issue_tokens(device, std::string(refresh_token));
  return refuse(401, "This session has ended.");
}

Served<json::Object> Sessions::issue_tokens(json::Object device, std::string refresh_token) {
  auto id = json::View(device)["id"].text_or();
  auto access_token = random_hex(32);
  device["accessHash"] = sha256_hex(access_token);
  device["refreshHash"] = sha256_hex(refresh_token);
  device["expiresAt"] = unix_seconds() + token_lifetime_seconds;
  TRY(records_.put(collection, id, device));
  devices_[id] = std::move(device);
  return json::object({{"accessToken", access_token},
                       {"refreshToken", refresh_token},
                       {"deviceId", id},
                       {"expiresIn", token_lifetime_seconds}});
}

std::optional<std::string> Sessions::device_of(std::string_view access_token) const {
  auto hash = sha256_hex(access_token);
  std::lock_guard lock(mutex_);
  for (const auto& [id, device] : devices_)
    if (holds_token(device, "accessHash", hash) && json::View(device)["expiresAt"].i64() > unix_seconds())
      return id;
  return std::nullopt;
}

json::Array Sessions::devices(std::string_view current_id) const {
  std::lock_guard lock(mutex_);
  json::Array list;
  for (const auto& [id, stored] : devices_) {
    json::View device(stored);
    list.push_back(json::object({{"kind", "desktop"},
                                 {"id", id},
                                 {"name", device["name"]},
                                 {"platform", device["platform"]},
                                 {"lastLoginAt", device["lastLoginAt"]},
                                 {"isCurrent", id == current_id}}));
  }
  return list;
}

Served<> Sessions::sign_out(const std::string& device_id) {
  std::lock_guard lock(mutex_);
  TRY(records_.remove(collection, device_id));
  devices_.erase(device_id);
  return {};
}

}  // namespace zuvo::gateway
