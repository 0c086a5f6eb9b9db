/*
 * Brings a host to one normal spelling, so that equal hosts compare equal as text. Brackets lead
 * to the IPv6 reader. Any other web host is percent-decoded, mapped to ASCII and checked for
 * forbidden characters, and is read as IPv4 if its last label is a number. Opaque hosts skip the
 * mapping and the IPv4 step. The loopback test relies on this normal spelling.
 */
#include "net/host.h"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "base/encoding.h"
#include "base/text.h"

namespace zuvo::net {
namespace {

using namespace std::string_view_literals;

// The list begins with a NUL, so it needs the sv suffix; as a plain C string it would end before
// its first character.
constexpr auto forbidden_in_host = "\0\t\n\r #/:<>?@[\\]^|"sv;

bool is_forbidden_in_domain(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f || byte == '%' || forbidden_in_host.contains(static_cast<char>(byte));
}

Result<std::string> domain_to_ascii(const std::string& domain) {
  // Browsers do not enforce the rules on hyphens and lengths.
  constexpr uint32_t tolerated = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                 UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                 UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUIDNAPointer idna(
      uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status));
  std::array<char, 2048> ascii;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  // A failed open leaves its error in status, which makes this call do nothing. A result too long
  // for the buffer is reported there too, so the one check below covers both.
  auto length = uidna_nameToASCII_UTF8(idna.getAlias(), domain.data(), static_cast<int32_t>(domain.size()),
                                       ascii.data(), ascii.size(), &info, &status);
  if (U_FAILURE(status) || (info.errors & ~tolerated) != 0) return fail("invalid international domain name");
  return std::string(ascii.data(), length);
}

// One number of an IPv4 address: decimal, octal after "0" or hexadecimal after "0x".
std::optional<uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int base = part.starts_with("0x") ? 16 : part.starts_with('0') ? 8 : 10;
  if (base == 16) part.remove_prefix(2);
  uint64_t value = 0;
  auto [end, error] = std::from_chars(part.begin(), part.end(), value, base);
  if (end != part.end()) return std::nullopt;
  // A number too large for 64 bits becomes the largest value, which the range check in parse_ipv4
  // then refuses. A bare "0x" has no digits left and counts as 0.
  return error == std::errc::result_out_of_range ? UINT64_MAX : value;
}

std::vector<std::string_view> labels_of(std::string_view domain) {
  auto labels = text::split(domain, ".");
  // One trailing dot is allowed, so "127.0.0.1." has four labels. A lone empty label stays, which
  // keeps back() valid for the caller.
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  return labels;
}

bool ends_in_number(std::string_view domain) {
  auto last = labels_of(domain).back();
  // The test for digits catches what ipv4_number cannot read: "08" is not octal, yet it must be
  // refused as an address and not pass as a domain.
  return !last.empty() && (last.find_first_not_of("0123456789") == last.npos || ipv4_number(last));
}

Result<std::string> parse_ipv4(std::string_view domain) {
  auto parts = labels_of(domain);
  if (parts.size() > 4) return fail("invalid IPv4 address");
  uint64_t address = 0;
  for (size_t index = 0; index < parts.size(); ++index) {
    // The last number fills all the bytes that are left.
    size_t bits = index + 1 == parts.size() ? 8 * (4 - index) : 8;
    auto number = ipv4_number(parts[index]);
    // For "127.1" the first number has 8 bits and the last 24, which gives 127 << 24 | 1, or
    // 127.0.0.1. "256.1" fails because 256 >> 8 is 1.
    if (!number || *number >> bits != 0) return fail("invalid IPv4 address");
    address = address << bits | *number;
  }
  return fmt::format("{}.{}.{}.{}", address >> 24, address >> 16 & 255, address >> 8 & 255, address & 255);
}

// Unlike inet_ntop(), browsers never write the last two groups in dotted form.
std::string write_ipv6(const std::array<uint16_t, 8>& groups) {
  // A gap at groups.size() means none was found. Starting from length 1 keeps a single zero group
  // written out, and the strict comparison below lets the first of two equally long runs win:
  // 2001:db8:0:0:1:0:0:1 gives [2001:db8::1:0:0:1].
  size_t gap = groups.size();
  size_t gap_length = 1;
  for (size_t start = 0; start < groups.size(); ++start) {
    size_t length = 0;
    while (start + length < groups.size() && groups[start + length] == 0) ++length;
    if (length > gap_length) std::tie(gap, gap_length) = std::pair(start, length);
  }
  if (gap == groups.size()) return fmt::format("[{:x}]", fmt::join(groups, ":"));
  return fmt::format("[{:x}::{:x}]", fmt::join(groups.begin(), groups.begin() + gap, ":"),
                     fmt::join(groups.begin() + gap + gap_length, groups.end(), ":"));
}

Result<std::string> parse_ipv6(std::string_view bracketed) {
  std::array<uint16_t, 8> groups;
  // inet_pton() reads a C string and would ignore whatever follows a NUL, so a NUL is refused
  // first.
  if (!bracketed.ends_with(']') || bracketed.contains('\0') ||
      inet_pton(AF_INET6, std::string(bracketed.substr(1, bracketed.size() - 2)).c_str(), &groups) != 1) {
    return fail("invalid IPv6 address");
  }
  // inet_pton() stores the groups in network byte order.
  for (auto& group : groups) group = ntohs(group);
  return write_ipv6(groups);
}

}  // namespace

Result<std::string> parse_host(std::string_view text) {
  if (text.starts_with('[')) return parse_ipv6(text);
  auto domain = TRY(domain_to_ascii(percent_decode(text)));
  if (domain.empty()) return fail("empty host");
  // This has to follow decoding and mapping, since both can bring forth such characters: "%2F" has
  // become "/" by now. A "%" that is still there is refused too.
  if (std::ranges::any_of(domain, is_forbidden_in_domain)) return fail("invalid domain character");
  return ends_in_number(domain) ? parse_ipv4(domain) : domain;
}

Result<std::string> parse_opaque_host(std::string_view text) {
  if (text.starts_with('[')) return parse_ipv6(text);
  if (text.find_first_of(forbidden_in_host) != text.npos) return fail("invalid domain character");
  // "%" is among the characters kept, so an escape already in the text is not encoded twice.
  return percent_encode(text, "!\"$%&'()*+,;=`{}");
}

// Expects the output of parse_host: lower case, with ::1 in its short form. The check for digits
// and dots keeps out a domain such as "127.example".
bool is_loopback_host(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  return host == "localhost" || host.ends_with(".localhost") || host == "[::1]" ||
         (host.starts_with("127.") && host.find_first_not_of("0123456789.") == host.npos);
}

}  // namespace zuvo::net
