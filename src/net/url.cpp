#include "net/url.h"

#include <algorithm>
#include <charconv>

#include "base/encoding.h"
#include "base/text.h"
#include "net/host.h"

namespace zuvo::net {
namespace {

// The punctuation that each part of a URL keeps unescaped.
constexpr std::string_view kept_in_user_info = "!$%&'()*+,";
constexpr std::string_view kept_in_path = "!$%&'()*+,/:;=@[\\]^|";
constexpr std::string_view kept_in_opaque_path = "!$%&'()*+,/:;=@[\\]^| \"<>`{}";
constexpr std::string_view kept_in_query = "!$%&'()*+,/:;=@[\\]^|?`{}";
constexpr std::string_view kept_in_special_query = "!$%&()*+,/:;=@[\\]^|?`{}";
constexpr std::string_view kept_in_fragment = "!$%&'()*+,/:;=@[\\]^|#?{}";

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Under the schemes that browsers know, a backslash is a slash and the host is a domain or an address.
bool is_special(std::string_view scheme) {
  return scheme == "file" || default_port(scheme);
}

std::string without_ignored_characters(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::string cleaned(text);
  std::erase_if(cleaned, [](char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; });
  return cleaned;
}

std::optional<std::string> take_scheme(std::string& rest) {
  auto end = std::ranges::find_if_not(rest, [](unsigned char byte) {
    return text::is_ascii_alphanumeric(byte) || byte == '+' || byte == '-' || byte == '.';
  });
  if (end == rest.end() || *end != ':' || !text::is_ascii_alphabetic(rest[0])) return {};
  auto scheme = text::ascii_lower(std::string_view(rest.begin(), end));
  rest.erase(rest.begin(), end + 1);
  return scheme;
}

// Cuts `rest` at the first `mark` and gives what followed it, encoded.
std::optional<std::string> take_suffix(std::string& rest, char mark, std::string_view kept) {
  auto at = rest.find(mark);
  if (at == rest.npos) return std::nullopt;
  auto suffix = percent_encode(std::string_view(rest).substr(at + 1), kept);
  rest.resize(at);
  return suffix;
}

// Encodes a path that starts with "/" and removes its dot segments.
std::string normalize_path(std::string_view path) {
  std::string normal;
  auto segments = text::split(path.substr(1), "/");
  for (const auto& segment : segments) {
    auto dots = percent_decode(segment);
    if (dots == ".." && !normal.empty()) normal.resize(normal.rfind('/'));
    if (dots != "." && dots != "..") {
      normal += '/' + percent_encode(segment, kept_in_path);
    } else if (&segment == &segments.back()) {
      normal += '/';
    }
  }
  return normal;
}

std::string_view read_user_info(Url& url, std::string_view authority) {
  auto at = authority.rfind('@');
  if (at == authority.npos) return authority;
  std::string user_info(authority.substr(0, at));
  url.password = take_suffix(user_info, ':', kept_in_user_info).value_or("");
  url.username = percent_encode(user_info, kept_in_user_info);
  return authority.substr(at + 1);
}

Result<> read_port(Url& url, std::string_view digits) {
  if (digits.empty()) return {};
  uint16_t port = 0;
  auto [end, error] = std::from_chars(digits.begin(), digits.end(), port);
  if (error != std::errc() || end != digits.end()) return fail("invalid port number");
  if (port != default_port(url.scheme)) url.port = port;
  return {};
}

Result<> read_authority(Url& url, std::string_view authority) {
  if (url.scheme == "file") {
    url.host = authority.empty() ? "" : TRY(parse_host(authority));
    if (url.host == "localhost") url.host = "";
    return {};
  }
  auto host_and_port = read_user_info(url, authority);
  auto colon = host_and_port.find(':', host_and_port.starts_with('[') ? host_and_port.find(']') : 0);
  auto host = host_and_port.substr(0, colon);
  if (host.empty() && (is_special(url.scheme) || !authority.empty())) return fail("empty host");
  url.host = TRY(is_special(url.scheme) ? parse_host(host) : parse_opaque_host(host));
  return read_port(url, colon == host_and_port.npos ? "" : host_and_port.substr(colon + 1));
}

// Reads what stands between "scheme:" and the query.
Result<> read_location(Url& url, std::string_view rest) {
  bool needs_host = default_port(url.scheme).has_value();
  if (needs_host || rest.starts_with("//")) {
    rest.remove_prefix(needs_host ? std::min(rest.find_first_not_of('/'), rest.size()) : 2);
    auto authority = rest.substr(0, rest.find('/'));
    TRY(read_authority(url, authority));
    rest.remove_prefix(authority.size());
  } else if (url.scheme == "file") {
    url.host = "";
  }

  if (rest.starts_with('/')) {
    url.path = normalize_path(rest);
  } else if (is_special(url.scheme)) {
    url.path = normalize_path("/" + std::string(rest));
  } else {
    url.path = percent_encode(rest, kept_in_opaque_path);
  }
  return {};
}

// Completes `url`, which has only its query and fragment so far, from `base` and a relative path.
Result<Url> relative_to(const Url& base, const Url& url, const std::string& path) {
  bool has_opaque_path = !base.host && !base.path.starts_with('/');
  if (has_opaque_path && (!path.empty() || url.query || !url.fragment)) {
    return fail("relative URL with a cannot-be-a-base base");
  }
  Url resolved = base;
  resolved.fragment = url.fragment;
  if (!path.empty() || url.query) resolved.query = url.query;
  if (path.starts_with('/')) {
    resolved.path = normalize_path(path);
  } else if (!path.empty()) {
    resolved.path = normalize_path(base.path.substr(0, base.path.rfind('/')) + '/' + path);
  }
  return resolved;
}

Result<Url> parse_url(std::string_view text, const Url* base) {
  auto rest = without_ignored_characters(text);
  auto scheme = take_scheme(rest);
  if (!scheme && !base) return fail("relative URL without a base");

  Url url{.scheme = scheme ? *scheme : base->scheme};
  bool special = is_special(url.scheme);
  url.fragment = take_suffix(rest, '#', kept_in_fragment);
  url.query = take_suffix(rest, '?', special ? kept_in_special_query : kept_in_query);
  if (special) std::ranges::replace(rest, '\\', '/');

  bool may_be_relative = !scheme || (special && base && base->scheme == url.scheme);
  if (may_be_relative && !rest.starts_with("//")) return relative_to(*base, url, rest);
  TRY(read_location(url, rest));
  return url;
}

std::string host_and_port(const Url& url) {
  return url.host.value_or("") + (url.port ? fmt::format(":{}", *url.port) : "");
}

}  // namespace

Result<Url> Url::parse(std::string_view text) {
  return parse_url(text, nullptr);
}

Result<Url> Url::resolve(std::string_view reference) const {
  return parse_url(reference, this);
}

std::string Url::text() const {
  auto written = scheme + ':';
  if (host) {
    written += "//" + username;
    if (!password.empty()) written += ':' + password;
    if (!username.empty() || !password.empty()) written += '@';
    written += host_and_port(*this);
  } else if (path.starts_with("//")) {
    written += "/.";  // or the first segment would be read back as a host
  }
  written += path;
  if (query) written += '?' + *query;
  if (fragment) written += '#' + *fragment;
  return written;
}

std::string Url::origin() const {
  if (scheme == "blob") {
    auto inner = parse(path);
    return inner && inner->is_http() ? inner->origin() : "null";
  }
  // Every other scheme gives each of its documents an origin of its own.
  if (!default_port(scheme)) return "null";
  return scheme + "://" + host_and_port(*this);
}

bool Url::is_loopback() const {
  return host && is_loopback_host(*host);
}

void Url::append_query_pair(std::string name, std::string value) {
  auto pair = form_encode({{std::move(name), std::move(value)}});
  query = query && !query->empty() ? *query + '&' + pair : pair;
}

}  // namespace zuvo::net
