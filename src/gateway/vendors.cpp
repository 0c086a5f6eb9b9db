#include "gateway/vendors.h"

#include "base/text.h"

namespace zuvo::gateway {
namespace {

// A compatible server of the user's own may have a one-word key, which is no secret worth garbling texts for.
constexpr std::size_t shortest_secret = 8;

Vendor configured(Vendor vendor, std::string_view url_variable, std::string_view other_key_variable,
                  const os::Environment& environment, const std::set<std::string>& env_file_names) {
  auto value_of = [&](std::string_view name) {
    auto found = environment.find(name);
    return found != environment.end() ? text::trim(found->second) : "";
  };
  auto is_from_file = [&](std::string_view name) { return env_file_names.contains(std::string(name)); };

  auto key_variable = value_of(vendor.key_variable).empty() ? other_key_variable : vendor.key_variable;
  vendor.key = value_of(key_variable);
  if (auto origin = value_of(url_variable);
      !origin.empty() && (!is_from_file(url_variable) || is_from_file(key_variable)))
    vendor.origin = text::trim_end(origin, "/");
  return vendor;
}

}  // namespace

Served<> Vendor::require_key() const {
  if (has_key()) return {};
  return refuse(
      424,
      fmt::format(
          "There is no key for {}. Set {} in the environment or in a .env file, then start Zuvo AI again.",
          name, key_variable));
}

ApiError Vendor::key_refused() const {
  return {424,
          fmt::format("{} refused the key in {}. Correct it, then start Zuvo AI again.", name, key_variable)};
}

// Google and xAI refuse a key with 400.
bool Vendor::is_key_refusal(int status, std::string_view body) {
  return status == 401 || text::contains_any(body, {"API_KEY_INVALID", "Incorrect API key"});
}

ApiError Vendor::unreachable(std::string_view cause) const {
  return {502, fmt::format("{} could not be reached: {}", name, cause)};
}

net::Header Vendor::key_header() const {
  if (id == VendorId::Anthropic) return {"x-api-key", key};
  if (id == VendorId::Google) return {"x-goog-api-key", key};
  return {"authorization", "Bearer " + key};
}

std::string Vendor::without_key(std::string_view text) const {
  return key.size() < shortest_secret ? std::string(text) : text::replace_all(text, key, "***");
}

text::StreamReplacer Vendor::key_scrubber() const {
  return {key.size() < shortest_secret ? "" : key, "***"};
}

Vendors::Vendors(const os::Environment& environment, const std::set<std::string>& env_file_names) {
  auto add = [&](Vendor vendor, std::string_view url_variable, std::string_view other_key_variable = {}) {
    auto& slot = vendors_[std::to_underlying(vendor.id)];
    slot = configured(std::move(vendor), url_variable, other_key_variable, environment, env_file_names);
  };
  add({VendorId::OpenAi, "OpenAI", "OpenAI", "OPENAI_API_KEY", "/v1/chat/completions",
       "https://api.openai.com"},
      "ZUVO_GATEWAY_OPENAI_URL");
  add({VendorId::Anthropic, "Anthropic", "Claude", "ANTHROPIC_API_KEY", "/v1/chat/completions",
       "https://api.anthropic.com"},
      "ZUVO_GATEWAY_ANTHROPIC_URL");
  add({VendorId::Google, "Google", "Google", "GEMINI_API_KEY", "/v1beta/openai/chat/completions",
       "https://generativelanguage.googleapis.com"},
      "ZUVO_GATEWAY_GOOGLE_URL", "GOOGLE_API_KEY");
  add({VendorId::Xai, "xAI", "xAI", "XAI_API_KEY", "/v1/chat/completions", "https://api.x.ai"},
      "ZUVO_GATEWAY_XAI_URL");
}

}  // namespace zuvo::gateway
