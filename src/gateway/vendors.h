// The model vendors, with the user's keys for them. Read-only once made. A key leaves only as a header of a
// request to its own vendor.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "base/text.h"
#include "gateway/api.h"
#include "net/headers.h"
#include "os/environment.h"

namespace zuvo::gateway {

enum class VendorId { OpenAi, Anthropic, Google, Xai };

// The environment variables that the vendors' keys are read from.
inline constexpr std::string_view key_variables[] = {"OPENAI_API_KEY", "ANTHROPIC_API_KEY", "GEMINI_API_KEY",
                                                     "GOOGLE_API_KEY", "XAI_API_KEY"};

struct Vendor {
  bool has_key() const { return !key.empty(); }

  // A failure that names the variable to set. Never a 401, which would sign the user out.
  Served<> require_key() const;
  ApiError key_refused() const;
  static bool is_key_refusal(int status, std::string_view body);

  ApiError unreachable(std::string_view cause) const;

  // As the vendor's own API takes the key.
  net::Header key_header() const;

  // Vendors quote a key that they refuse.
  std::string without_key(std::string_view text) const;
  text::StreamReplacer key_scrubber() const;  // without_key for a streamed reply

  VendorId id;
  std::string_view name;    // as the user knows it
  std::string_view family;  // as the interface calls it
  std::string_view key_variable;
  std::string_view chat_completions_path;  // of its OpenAI-compatible endpoint
  std::string origin;
  std::string key;
};

class Vendors {
 public:
  // An address from ".env" is used only with a key from that same file: any folder that the application is
  // started in can hold one, and must not be able to send the user's own key elsewhere.
  Vendors(const os::Environment& environment, const std::set<std::string>& env_file_names);

  const Vendor& operator[](VendorId id) const { return vendors_[std::to_underlying(id)]; }
  auto begin() const { return vendors_.begin(); }
  auto end() const { return vendors_.end(); }

 private:
  std::array<Vendor, 4> vendors_;
};

}  // namespace zuvo::gateway
