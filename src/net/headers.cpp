/*
 * Looks up and edits header lists by linear search, and checks which bytes names and values may
 * hold.
 */
#include "net/headers.h"

#include <algorithm>

#include <boost/beast/http/status.hpp>

#include "base/text.h"

namespace zuvo::net {

// The view points into the list and is good only until the list changes.
std::optional<std::string_view> Headers::get(std::string_view name) const {
  for (const auto& header : headers_) {
    if (text::equal_ignoring_ascii_case(header.name, name)) return header.value;
  }
  return std::nullopt;
}

// Drops every header of that name and adds the new one at the end, not at the old place. The
// removal reads the name, so it must come before the move.
void Headers::set(std::string name, std::string value) {
  remove(name);
  add(std::move(name), std::move(value));
}

void Headers::remove(std::string_view name) {
  std::erase_if(headers_,
                [&](const Header& header) { return text::equal_ignoring_ascii_case(header.name, name); });
}

bool is_valid_header_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](unsigned char byte) {
    return text::is_ascii_alphanumeric(byte) ||
           std::string_view("!#$%&'*+-.^_`|~").contains(static_cast<char>(byte));
  });
}

// Bytes from 0x80 up pass here but not in the next check. The unsigned parameter matters, as a
// signed char would make them negative. An empty value passes both.
bool is_valid_header_value(std::string_view value) {
  return std::ranges::all_of(
      value, [](unsigned char byte) { return byte == '\t' || (byte >= 0x20 && byte != 0x7f); });
}

bool is_visible_header_value(std::string_view value) {
  return std::ranges::all_of(
      value, [](unsigned char byte) { return byte == '\t' || (byte >= 0x20 && byte < 0x7f); });
}

std::string_view reason_phrase(int status) {
  namespace http = boost::beast::http;
  // Beast has a placeholder phrase for unknown statuses, which must not reach the caller.
  auto known = http::int_to_status(static_cast<unsigned>(status));
  return known == http::status::unknown ? std::string_view() : std::string_view(http::obsolete_reason(known));
}

}  // namespace zuvo::net
