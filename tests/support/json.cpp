/*
 * Parses the JSON that tests expect and compares it, with contains_json calling itself down
 * through arrays and objects.
 */
#include "support/json.h"

#include <algorithm>

namespace zuvo::testing {

json::Value parse_json(std::string_view text) {
  auto value = json::parse(text);
  if (value) return *std::move(value);
  ADD_FAILURE() << value.error().message << " in " << text;
  // The failure is already recorded, so the test can go on with a null.
  return nullptr;
}

bool contains_json(const json::Value& whole, const json::Value& part) {
  // Arrays must agree in length and order: [{"a": 1, "b": 2}] contains [{"a": 1}], but [1, 2] does
  // not contain [1].
  if (whole.is_array() && part.is_array()) {
    return std::ranges::equal(whole.get_array(), part.get_array(), contains_json);
  }
  if (!whole.is_object() || !part.is_object()) return whole == part;
  return std::ranges::all_of(part.get_object(), [&](const auto& member) {
    const json::Value* found = whole.get_object().if_contains(member.key());
    return found && contains_json(*found, member.value());
  });
}

}  // namespace zuvo::testing
