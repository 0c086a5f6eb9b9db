/*
 * Builds the policy as one line of text: each directive is put together from fixed sources and the
 * given origins, tidied, and joined to the next by a semicolon.
 */
#include "shell/content_policy.h"

#include <fmt/format.h>

#include "base/text.h"

namespace zuvo::shell {
namespace {

// Voice mode sets its call up with this vendor directly.
constexpr std::string_view voice_host = "https://api.openai.com";

std::string loopback(std::initializer_list<std::string_view> schemes) {
  std::string sources;
  for (auto scheme : schemes) sources += fmt::format("{0}://localhost:* {0}://127.0.0.1:* ", scheme);
  return sources;
}

}  // namespace

std::string content_policy(const ServiceOrigins& service, const std::vector<std::string_view>& script_hashes,
                           std::string_view media_origin) {
  std::string scripts = "script-src 'self'";
  // Each hash admits one inline script with exactly that content.
  for (auto hash : script_hashes) scripts += fmt::format(" 'sha256-{}'", hash);

  std::string directives[] = {
      "default-src 'self'",
      fmt::format("frame-src {} {}", loopback({"http", "https"}), service.sites),
      fmt::format("connect-src 'self' asset: {} {} {} {}", loopback({"http", "https", "ws", "wss"}),
                  service.api, service.sites, voice_host),
      "img-src 'self' data: asset: https: blob: " + loopback({"http"}),
      fmt::format("media-src 'self' asset: blob: {}", media_origin),
      "style-src 'self' 'unsafe-inline'",
      "font-src 'self'",
      "worker-src 'self' blob:",
      scripts,
  };
  // The blank that loopback() leaves and the one in the format make two in a row, as an empty
  // origin also does.
  for (auto& directive : directives) directive = text::collapse_whitespace(directive);
  return text::join(directives, "; ");
}

}  // namespace zuvo::shell
