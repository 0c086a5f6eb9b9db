// Enums that are written as names. Include "base/record.h" to use it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "base/json/form.h"

namespace zuvo::json {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) { json_names(value); };

template <NamedEnum E>
inline constexpr auto names_of = json_names(E());

template <NamedEnum E>
constexpr std::string_view name_of(E value) {
  for (const auto& entry : names_of<E>) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

template <NamedEnum E>
constexpr std::optional<E> enum_named(std::string_view name) {
  for (const auto& entry : names_of<E>) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

namespace detail {
// A value is named by a string, or by the only key of an object.
Result<std::string_view> read_enum_name(const Value& value);
std::unexpected<Error> unknown_variant(std::string_view name, std::span<const std::string_view> known);
}  // namespace detail

template <NamedEnum E>
struct Form<E> {
  static Result<E> read(const Value& value) {
    std::string_view name = TRY(detail::read_enum_name(value));
    if (auto found = enum_named<E>(name)) return *found;
    std::array<std::string_view, names_of<E>.size()> known;
    for (std::size_t i = 0; i < known.size(); ++i) known[i] = names_of<E>[i].name;
    return detail::unknown_variant(name, known);
  }

  static void write(E value, Writer& writer) { writer.string(name_of(value)); }
};

// For a member whose only stored form is its name: an object that names it is refused.
template <NamedEnum E>
struct NameOnly {
  static Result<E> read(const Value& value) {
    if (!value.is_string()) return invalid_type(value, "string");
    return Form<E>::read(value);
  }
  static void write(E value, Writer& writer) { Form<E>::write(value, writer); }
};

}  // namespace zuvo::json
