#include "agent/tools/browser/browsers.h"

#include <algorithm>

#include "base/text.h"
#include "net/url.h"

namespace zuvo::tools {
namespace {

// An entry with a port allows that port only. An address names a port that is not its scheme's own, so
// "example.com:443", an http site, does not cover https://example.com/. An entry that writes its scheme's
// own port, as "localhost:80" does, allows the port that it writes.
struct SiteKey {
  bool covers(const SiteKey& page) const {
    if (page.host != host && !page.host.ends_with("." + host)) return false;
    if (writes_own_port) return port == page.port;
    return !port_named || (page.port_named && port == page.port);
  }

  std::string host;
  std::uint16_t port = 0;  // the one it is on: the scheme's own when none is named
  bool port_named = false;
  bool writes_own_port = false;
};

// Whether the address writes a port after its host, though the parsed URL leaves out a scheme's own port.
bool writes_port(std::string_view address) {
  auto authority = address.substr(address.find("://") + 3);
  authority = authority.substr(0, authority.find_first_of("/\\?#"));
  if (auto at = authority.rfind('@'); at != authority.npos) authority.remove_prefix(at + 1);
  auto colon = authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
  return colon != authority.npos && colon + 1 < authority.size();
}

std::optional<SiteKey> site_key(std::string_view site) {
  auto address = fmt::format("{}{}", site.contains("://") ? "" : "http://", text::trim(site));
  auto url = net::Url::parse(address);
  if (!url || !url->is_http() || !url->host) return std::nullopt;
  auto own_port = url->scheme == "https" ? 443 : 80;
  return SiteKey{*url->host, url->port.value_or(own_port), url->port.has_value(),
                 !url->port && writes_port(address)};
}

}  // namespace

void Browsers::install_builtin_browser_host(SharedBrowser host) {
  std::lock_guard lock(mutex_);
  if (!built_in_) built_in_ = std::move(host);
}

SharedBrowser Browsers::builtin_browser_host() const {
  std::lock_guard lock(mutex_);
  return built_in_;
}

bool Browsers::browser_session_register(const std::string& run_id, SharedBrowser session) {
  std::lock_guard lock(mutex_);
  return sessions_.try_emplace(run_id, std::move(session)).second;
}

SharedBrowser Browsers::browser_session_get(const std::string& run_id) const {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(run_id);
  return found != sessions_.end() ? found->second : nullptr;
}

void Browsers::browser_session_remove(const std::string& run_id) {
  auto outlives_the_lock = browser_session_get(run_id);
  std::lock_guard lock(mutex_);
  sessions_.erase(run_id);
}

void Browsers::allowed_sites_set(std::vector<std::string> sites) {
  std::lock_guard lock(mutex_);
  allowed_sites_ = std::move(sites);
}

bool Browsers::allowed_site_match(std::string_view address) const {
  auto page = site_key(address);
  std::lock_guard lock(mutex_);
  return page && std::ranges::any_of(allowed_sites_, [&](const std::string& site) {
           auto allowed = site_key(site);
           return allowed && allowed->covers(*page);
         });
}

bool Browsers::browser_call_on_allowed_site(std::string_view tool, json::View arguments,
                                            const std::string& run_id) const {
  if (tool == "browser_open") return allowed_site_match(arguments["url"].text_or());
  if (tool != "browser_act") return false;
  auto browser = browser_session_get(run_id);
  if (!browser) browser = builtin_browser_host();
  return browser && allowed_site_match(browser->tab_url(arguments["tab"].string()).value_or(""));
}

}  // namespace zuvo::tools
