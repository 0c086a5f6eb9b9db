// The host of a URL, read as the WHATWG URL Standard and so every browser reads it.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace zuvo::net {

// The host of a web address in its one written form: a lower-case ASCII domain, a dotted IPv4 address
// ("127.1" and "0x7f000001" give "127.0.0.1") or a compressed IPv6 address in brackets.
Result<std::string> parse_host(std::string_view text);

// The host under a scheme that browsers give no meaning to. It keeps its case.
Result<std::string> parse_opaque_host(std::string_view text);

// Whether a parsed host names this machine: localhost and its subdomains, 127.0.0.0/8 and ::1.
bool is_loopback_host(std::string_view host);

}  // namespace zuvo::net
