// The browsers that runs may use, and the sites on which they need not ask. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "agent/tools/browser/browser_host.h"

namespace zuvo::tools {

class Browsers {
 public:
  // The first one stays. Without a window there is none, and null is given.
  void install_builtin_browser_host(SharedBrowser host);
  SharedBrowser builtin_browser_host() const;

  // False when the run already has a session.
  bool browser_session_register(const std::string& run_id, SharedBrowser session);
  SharedBrowser browser_session_get(const std::string& run_id) const;
  void browser_session_remove(const std::string& run_id);

  // As the user typed them: a host, which covers its subdomains, a host and a port, or an address.
  void allowed_sites_set(std::vector<std::string> sites);
  bool allowed_site_match(std::string_view address) const;

  // Whether the call opens a page on an allowed site, or acts on a page that is on one.
  bool browser_call_on_allowed_site(std::string_view tool, json::View arguments,
                                    const std::string& run_id) const;

 private:
  mutable std::mutex mutex_;
  SharedBrowser built_in_;
  std::map<std::string, SharedBrowser> sessions_;
  std::vector<std::string> allowed_sites_;
};

}  // namespace zuvo::tools
