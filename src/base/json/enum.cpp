/*
 * Finds the name that stands for an enum value in JSON and words the error for a name outside the
 * table.
 */
#include "base/json/enum.h"

namespace zuvo::json::detail {

// The name may point into `value`, which must outlive it.
Result<std::string_view> read_enum_name(const Value& value) {
  if (auto text = View(value).text()) return *text;
  const Object* object = value.if_object();
  if (!object) return invalid_type(value, "string or map");
  if (object->size() != 1) return invalid_value(value, "map with a single key");
  // The key names the value, which has nothing more to carry.
  if (!object->begin()->value().is_null()) return invalid_type(object->begin()->value(), "unit");
  return std::string_view(object->begin()->key());
}

std::unexpected<Error> unknown_variant(std::string_view name, std::span<const std::string_view> known) {
  bool many = known.size() > 2;
  // Two names read "expected `idle` or `busy`", three read "expected one of `normal`, `fast`,
  // `default`".
  return fail("unknown variant `{}`, expected {}`{}`", name, many ? "one of " : "",
              fmt::join(known, many ? "`, `" : "` or `"));
}

}  // namespace zuvo::json::detail
