/*
 * Checks the configured address and reduces it to its origin.
 */
#include "shell/development_server.h"

#include "net/url.h"

namespace zuvo::shell {

Result<std::string> development_origin(std::string_view configured) {
  if (configured.empty()) return std::string();
  auto url = net::Url::parse(configured);
  // Parsing is tested first, since the other tests need its result.
  if (!url || !url->is_http() || !url->is_loopback())
    return fail("the development address \"{}\" is not an http address of this computer.", configured);
  return url->origin();
}

}  // namespace zuvo::shell
