// The name=value pairs of queries and HTML forms (application/x-www-form-urlencoded).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::net {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

std::string form_encode(const FormPairs& pairs);

// Names and values come out as valid UTF-8.
FormPairs form_decode(std::string_view text);

// The first value under `name` in an encoded form or query.
std::optional<std::string> form_value(std::string_view text, std::string_view name);

}  // namespace zuvo::net
