// Structs with a JSON form. One table of fields gives both reading and writing.
//
//   // helper.h
//   enum class Speed { Normal, Fast };
//   JSON_ENUM(Speed, {Normal, "normal"}, {Fast, "fast"}, {Normal, "default"});  // a second name is only read
//
//   struct Helper {
//     std::string name;
//     Speed speed = Speed::Normal;
//     std::optional<std::uint32_t> max_steps;
//     JSON_RECORD(Helper);
//   };
//
//   // helper.cpp
//   void Helper::describe(Fields& fields) {
//     fields.required("name", &Self::name);
//     fields.optional("speed", &Self::speed);  // when absent, the member keeps its initial value
//     fields.optional("maxSteps", &Self::max_steps).alias("max_steps").omit_empty();
//   }
//
//   Helper helper = TRY(json::from_value<Helper>(value));  // or json::read<Helper>(text)
//   json::write(helper);     // text, keys in the table's order
//   json::to_value(helper);  // a free value, whose keys are written in byte order
//
// Unknown keys are skipped, and null is refused unless the member is a std::optional or a json::Value.
// json/form.h lists the types that a member may have; json/tagged.h covers std::variant.
#pragma once

#include <map>

#include "base/json.h"
#include "base/json/enum.h"
#include "base/json/table.h"
#include "base/json/tagged.h"
#include "base/json/text_reader.h"

// Last line of a record. Declares its table, and compares records member by member.
#define JSON_RECORD(Type)                       \
  using Self = Type;                            \
  using Fields = ::zuvo::json::Fields<Type>;    \
  bool operator==(const Type&) const = default; \
  static void describe(Fields& fields)

// Follows an enum, at namespace scope. Gives it a form, json::name_of and json::enum_named.
#define JSON_ENUM(Type, ...)                                           \
  [[maybe_unused]] constexpr auto json_names(Type) {                   \
    using enum Type;                                                   \
    return std::to_array<::zuvo::json::EnumName<Type>>({__VA_ARGS__}); \
  }                                                                    \
  static_assert(std::is_enum_v<Type>)

namespace zuvo::json {

namespace detail {
template <class T>
constexpr bool is_map_of_records = false;
template <class Key, Record T, class Compare>
constexpr bool is_map_of_records<std::map<Key, T, Compare>> = true;
}  // namespace detail

// Parses and reads stored text. Unlike in a parsed value, a field that the text gives twice is an error, in
// a record and the records nested in it, and in each record of a map.
template <Readable T>
Result<T> read(std::string_view text) {
  if constexpr (Record<T>) {
    const Table& table = table_of<T>();
    T record = T();
    if (read_record_text(text, table, &record)) return record;
    auto judge = [&table](std::span<const std::string_view> path, std::size_t depth, std::string_view key) {
      return table.repeated_field(path, depth, key);
    };
    return from_value<T>(TRY(parse_record(text, judge)));
  } else {
    std::vector<RepeatedKey> repeated_keys;
    Value value = TRY(parse(text, repeated_keys));
    if constexpr (detail::is_map_of_records<T>)
      TRY(table_of<typename T::mapped_type>().refuse_repeated(repeated_keys, 2));
    return from_value<T>(value);
  }
}

}  // namespace zuvo::json
