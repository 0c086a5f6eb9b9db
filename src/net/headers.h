// What the HTTP client and the server share: header lists and statuses.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::net {

struct Header {
  std::string name;
  std::string value;

  bool operator==(const Header&) const = default;
};

// Headers in the order given. A name may repeat, and is looked up without regard to case.
class Headers {
 public:
  using value_type = Header;
  using const_iterator = std::vector<Header>::const_iterator;

  Headers() = default;
  Headers(std::initializer_list<Header> headers) : headers_(headers) {}

  // The first value under `name`.
  std::optional<std::string_view> get(std::string_view name) const;

  void add(std::string name, std::string value) { headers_.push_back({std::move(name), std::move(value)}); }
  void add(const Headers& more) { headers_.insert(headers_.end(), more.begin(), more.end()); }
  void set(std::string name, std::string value);
  void remove(std::string_view name);

  const_iterator begin() const { return headers_.begin(); }
  const_iterator end() const { return headers_.end(); }

  bool operator==(const Headers&) const = default;

 private:
  std::vector<Header> headers_;
};

// Whether the text is an HTTP token, as header names and methods must be.
bool is_valid_header_name(std::string_view name);

// Whether the text is free of control characters other than tab.
bool is_valid_header_value(std::string_view value);

// Whether the text holds only printable ASCII and tabs.
bool is_visible_header_value(std::string_view value);

constexpr bool is_success(int status) {
  return status >= 200 && status <= 299;
}

// "Not Found" for 404; empty for a status without a registered phrase.
std::string_view reason_phrase(int status);

}  // namespace zuvo::net
