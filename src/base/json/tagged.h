// A std::variant of records, told apart by a tag. Include "base/record.h" to use it.
//
//   struct Running {  // a case without fields needs no table
//     static constexpr json::Tag tag{"state", "running"};
//     bool operator==(const Running&) const = default;
//   };
//   struct Exited {
//     static constexpr json::Tag tag{"state", "exited"};
//     std::optional<int> code;
//     JSON_RECORD(Exited);
//   };
//   using Status = std::variant<Running, Exited>;  // {"state":"running"} or {"state":"exited","code":0}
#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "base/json/enum.h"
#include "base/json/table.h"

namespace zuvo::json {

struct Tag {
  std::string_view key;
  std::string_view name;
  std::string_view content_key;  // holds the fields; when empty they stand beside the tag
};

template <class T>
concept Tagged = std::same_as<decltype(T::tag), const Tag>;

template <Tagged... Cases>
struct Form<std::variant<Cases...>> {
  using Variant = std::variant<Cases...>;

  static Result<Variant> read(const Value& value) {
    constexpr std::array names{Cases::tag.name...};
    constexpr std::array readers{&read_case<Cases>...};
    constexpr std::string_view key = std::variant_alternative_t<0, Variant>::tag.key;
    if (!value.is_object()) return invalid_type(value, "a map");
    auto name = View(value)[key].text();
    if (!name) return fail("missing field `{}`", key);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == *name) return readers[i](value);
    }
    return detail::unknown_variant(*name, names);
  }

  static void write_members(const Variant& variant, Writer& writer) {
    (write_case(std::get_if<Cases>(&variant), writer), ...);
  }

  static void write(const Variant& variant, Writer& writer) {
    writer.begin_object();
    write_members(variant, writer);
    writer.end_object();
  }

 private:
  template <class Case>
  static Result<Variant> read_case(const Value& value) {
    if constexpr (Record<Case>) {
      const Value* content =
          Case::tag.content_key.empty() ? &value : View(value)[Case::tag.content_key].get();
      if (!content) return fail("missing field `{}`", Case::tag.content_key);
      return Variant(TRY(from_value<Case>(*content)));
    } else {
      return Variant(Case());
    }
  }

  template <class Case>
  static void write_case(const Case* held, Writer& writer) {
    if (!held) return;
    writer.key(Case::tag.key);
    writer.string(Case::tag.name);
    if constexpr (Record<Case>) {
      if (Case::tag.content_key.empty()) return Form<Case>::write_members(*held, writer);
      writer.key(Case::tag.content_key);
      write_to(writer, *held);
    }
  }
};

}  // namespace zuvo::json
