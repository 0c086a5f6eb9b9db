// UUIDs, held as their usual text: lower case, with hyphens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo {

std::string uuid_v4();

// The same name in the same namespace always gives the same id. `name_space` must be a UUID.
std::string uuid_v5(std::string_view name_space, std::string_view name);
inline constexpr std::string_view uuid_namespace_url = "6ba7b811-9dad-11d1-80b4-00c04fd430c8";
inline constexpr std::string_view uuid_namespace_oid = "6ba7b812-9dad-11d1-80b4-00c04fd430c8";

// Later ids of one process sort after earlier ones.
std::string uuid_v7();

// Reads a UUID with hyphens, without them, in braces or after "urn:uuid:", and gives its usual text.
std::optional<std::string> parse_uuid(std::string_view text);

}  // namespace zuvo
