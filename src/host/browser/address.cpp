/*
 * Turns typed text into an address to load or a web search, and judges and compares addresses.
 * Typed text is tried as the blank page, then as a full http address, then as a bare host; what is
 * left is searched for. Text with another scheme is refused before the search, so it is not sent
 * there.
 */
#include "host/browser/address.h"

#include <algorithm>

#include "base/text.h"
#include "net/url.h"

namespace zuvo::host {
namespace {

constexpr std::string_view search_page = "https://duckduckgo.com/";

Result<std::string> parse_address(std::string_view text) {
  auto url = net::Url::parse(text);
  if (!url) return fail("That is not a valid web address.");
  return url->text();
}

// Nothing when a colon is followed by anything but a port, as in "mailto:someone".
std::optional<std::string_view> host_of(std::string_view authority) {
  // The colons inside the brackets of an IPv6 address are its own.
  auto bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
  auto colon = authority.rfind(':');
  // In "[::1]" the last colon is at 2 and the bracket at 4, so there is no port.
  if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
    return authority;
  auto port = authority.substr(colon + 1);
  // Only digits are checked: "a.test:99999" passes here and is refused by the URL parser.
  if (port.empty() || !std::ranges::all_of(port, text::is_ascii_digit)) return std::nullopt;
  return authority.substr(0, colon);
}

}  // namespace

bool browser_url_allowed(std::string_view address) {
  auto url = net::Url::parse(address);
  return address == blank_page || (url && url->is_http());
}

Result<std::string> browser_normalize_address(std::string_view typed) {
  auto address = text::trim(typed);
  if (address == blank_page) return std::string(address);
  if (address.empty()) return fail("Enter a web address.");
  if (text::starts_with_any(address, {"http://", "https://"})) return parse_address(address);

  // Cutting first keeps a colon in the path or query, as in "example.com/a?b=c:d", from being read
  // as a port.
  auto host = host_of(address.substr(0, address.find_first_of("/?#")));
  if (!host || address.contains("://")) return fail("Only web addresses (http or https) can be opened here.");

  bool loopback = text::is_one_of(*host, {"localhost", "127.0.0.1", "[::1]"});
  bool ip_version_6 = host->starts_with('[') && host->ends_with(']');
  if (text::split_whitespace(address).size() == 1 && (loopback || ip_version_6 || host->contains('.')))
    return parse_address(fmt::format("{}://{}", loopback ? "http" : "https", address));
  return fmt::format("{}?{}", search_page, net::form_encode({{"q", std::string(address)}}));
}

bool is_same_page(std::string_view left, std::string_view right) {
  auto first = net::Url::parse(left);
  auto second = net::Url::parse(right);
  if (!first || !second) return false;
  // With the fragments made equal, the comparison covers all the rest.
  first->fragment = second->fragment;
  return *first == *second;
}

}  // namespace zuvo::host
