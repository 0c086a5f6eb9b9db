// An absolute URL, parsed by the WHATWG URL Standard. A check made on its host holds for the place that
// a browser or our HTTP client then goes to, whatever backslashes, user info or number forms it had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "net/form.h"

namespace zuvo::net {

// Every member is in its written form: percent-encoded, without its delimiters.
struct Url {
  std::string scheme;  // in lower case
  std::string username;
  std::string password;
  std::optional<std::string> host;  // see parse_host(); absent in "mailto:x", empty in "file:///x"
  std::optional<uint16_t> port;     // absent when it is the scheme's default
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  static Result<Url> parse(std::string_view text);

  // The URL that `reference` stands for in a page at this one.
  Result<Url> resolve(std::string_view reference) const;

  std::string text() const;
  std::string origin() const;  // "https://example.com:8443", or "null" where a browser gives none to share
  bool is_http() const { return scheme == "http" || scheme == "https"; }
  bool is_loopback() const;

  FormPairs query_pairs() const { return form_decode(query.value_or("")); }
  void append_query_pair(std::string name, std::string value);

  bool operator==(const Url&) const = default;
};

}  // namespace zuvo::net
