// How C++ values are read from and written as JSON. Include "base/json.h" or "base/record.h" to use it.
//
// Known types: bool, integers, floats, texts, paths, Value, Object, Array, optional, pair, lists,
// sets, maps with text keys, and the records, enums and variants of record.h. Any other type joins with
// the members `static Result<T> from_json(const Value&)` and `Value to_json() const`, or just one of them.
#pragma once

#include <concepts>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

#include "base/json/value.h"
#include "base/json/view.h"
#include "base/json/writer.h"
#include "base/result.h"

namespace zuvo::json {

// A form has `static Result<T> read(const Value&)` and `static void write(const T&, Writer&)`.
template <class T>
struct Form;

// Holds when Form<T> exists and has a read() whose constraints T meets. Specialize Form for a type
// before the first check of it, as the answer must not change later in the program.
template <class T>
concept Readable = requires(const Value& value) { Form<T>::read(value); };
template <class T>
concept Writable = requires(const T& value, Writer& writer) { Form<T>::write(value, writer); };

template <Readable T>
Result<T> from_value(const Value& value) {
  return Form<T>::read(value);
}

template <Writable T>
void write_to(Writer& writer, const T& value) {
  Form<T>::write(value, writer);
}

// A Value, Object or Array is passed on whole, moved when the argument is an rvalue; other types
// are built by a ValueWriter.
template <class T>
Value to_value(T&& value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::same_as<Plain, Value> || std::same_as<Plain, Object> || std::same_as<Plain, Array>) {
    // Parentheses matter: braces could wrap the value in an array of one.
    return Value(std::forward<T>(value));
  } else {
    ValueWriter writer;
    write_to<Plain>(writer, value);
    return writer.take();
  }
}

template <Writable T>
std::string write(const T& value, Layout layout = Layout::Compact) {
  TextWriter writer(layout);
  write_to(writer, value);
  return writer.take();
}

template <Writable T>
std::string write_pretty(const T& value) {
  return json::write(value, Layout::Pretty);
}

// write() and to_value() put replacement characters into a path that is not UTF-8; these two fail.
template <Writable T>
Result<std::string> try_write(const T& value, Layout layout = Layout::Compact) {
  TextWriter writer(layout);
  write_to(writer, value);
  // Looked at only after the whole write, since a problem does not interrupt it; the finished text
  // is then dropped.
  if (writer.problem()) return fail(*writer.problem());
  return writer.take();
}

template <Writable T>
Result<Value> try_to_value(const T& value) {
  ValueWriter writer;
  write_to(writer, value);
  if (writer.problem()) return fail(*writer.problem());
  return writer.take();
}

// Reads as: invalid type: integer `3`, expected a string
std::unexpected<Error> invalid_type(const Value& found, std::string_view expected);
// For the right kind with content that does not fit, as in: invalid value: integer `256`, expected
// u8
std::unexpected<Error> invalid_value(const Value& found, std::string_view expected);

// A full specialization, needed because bool also counts as an unsigned integral type and would
// otherwise be read as a number.
template <>
struct Form<bool> {
  static Result<bool> read(const Value& value);
  static void write(bool value, Writer& writer) { writer.boolean(value); }
};

namespace detail {
// `bits` is the width of the target type; a number outside its range is refused, not cut down, so
// the casts in the forms below lose nothing.
Result<std::int64_t> read_signed(const Value& value, int bits);
Result<std::uint64_t> read_unsigned(const Value& value, int bits);
}  // namespace detail

template <std::signed_integral T>
struct Form<T> {
  static Result<T> read(const Value& value) {
    return static_cast<T>(TRY(detail::read_signed(value, 8 * sizeof(T))));
  }
  static void write(T value, Writer& writer) { writer.signed_integer(value); }
};

template <std::unsigned_integral T>
struct Form<T> {
  static Result<T> read(const Value& value) {
    return static_cast<T>(TRY(detail::read_unsigned(value, 8 * sizeof(T))));
  }
  static void write(T value, Writer& writer) { writer.unsigned_integer(value); }
};

template <>
struct Form<double> {
  static Result<double> read(const Value& value);
  static void write(double value, Writer& writer) { writer.number(value); }
};

// Written with its own shortest digits: 0.7, not 0.699999988079071.
template <>
struct Form<float> {
  static Result<float> read(const Value& value);
  static void write(float value, Writer& writer);
};

template <>
struct Form<std::string> {
  static Result<std::string> read(const Value& value);
  static void write(const std::string& text, Writer& writer) { writer.string(text); }
};

// Serves string_view, `const char*` and string literals. There is no read(), so these types are
// Writable but not Readable.
template <class T>
  requires std::convertible_to<const T&, std::string_view>
struct Form<T> {
  static void write(std::string_view text, Writer& writer) { writer.string(text); }
};

// For a text field that must hold a UUID, in any of its forms: `fields.required<json::Uuid>("id", ...)`.
struct Uuid {
  static Result<std::string> read(const Value& value);
  static void write(const std::string& id, Writer& writer) { writer.string(id); }
};

struct OptionalUuid {
  static Result<std::optional<std::string>> read(const Value& value);
  static void write(const std::optional<std::string>& id, Writer& writer);
};

// A path is itself a range of paths; this full specialization keeps it from being taken for a
// List.
template <>
struct Form<std::filesystem::path> {
  static Result<std::filesystem::path> read(const Value& value);
  static void write(const std::filesystem::path& path, Writer& writer);
};

template <>
struct Form<std::nullptr_t> {
  static void write(std::nullptr_t, Writer& writer) { writer.null(); }
};

template <>
struct Form<Value> {
  static Result<Value> read(const Value& value) { return value; }
  static void write(const Value& value, Writer& writer) { writer.value(value); }
};

template <>
struct Form<Object> {
  static Result<Object> read(const Value& value);
  static void write(const Object& object, Writer& writer) { writer.object(object); }
};

template <>
struct Form<Array> {
  static Result<Array> read(const Value& value);
  static void write(const Array& array, Writer& writer) { writer.array(array); }
};

template <>
struct Form<View> {
  static void write(View view, Writer& writer);
};

// null is taken here before T sees it, so an optional<Value> reads null as empty, not as a Value
// holding null. The two methods are constrained apart: an optional is Readable or Writable just as
// T is.
template <class T>
struct Form<std::optional<T>> {
  static Result<std::optional<T>> read(const Value& value)
    requires Readable<T>
  {
    if (value.is_null()) return std::optional<T>();
    return std::optional<T>(TRY(from_value<T>(value)));
  }

  static void write(const std::optional<T>& value, Writer& writer)
    requires Writable<T>
  {
    if (!value) return writer.null();
    write_to(writer, *value);
  }
};

// Written as an array of two, `[first,second]`; there is no read().
template <class First, class Second>
struct Form<std::pair<First, Second>> {
  static void write(const std::pair<First, Second>& pair, Writer& writer) {
    writer.begin_array();
    write_to(writer, pair.first);
    write_to(writer, pair.second);
    writer.end_array();
  }
};

template <class T>
concept HasOwnReader = requires(const Value& value) { T::from_json(value); };
template <class T>
concept HasOwnWriter = requires(const T& value) { value.to_json(); };

// Each method is there only if T has the member for it, so a type with to_json() alone is Writable
// but not Readable. What to_json() returns is then written through its own Form.
template <class T>
  requires HasOwnReader<T> || HasOwnWriter<T>
struct Form<T> {
  static Result<T> read(const Value& value)
    requires HasOwnReader<T>
  {
    return T::from_json(value);
  }
  static void write(const T& value, Writer& writer)
    requires HasOwnWriter<T>
  {
    write_to(writer, value.to_json());
  }
};

template <class T>
concept Map = requires { typename T::mapped_type; };
// Shuts out ranges that need another form: maps, which would become arrays of pairs, texts, which
// would become arrays of characters, and types with from_json() or to_json(), whose Form would be
// ambiguous with the one for lists.
template <class T>
concept List = std::ranges::range<const T> && !Map<T> && !std::convertible_to<const T&, std::string_view> &&
               !HasOwnReader<T> && !HasOwnWriter<T>;

template <List T>
struct Form<T> {
  using Item = std::ranges::range_value_t<const T>;

  // insert() at the end serves vectors and sets alike: [1,2,1] gives a vector of three and a set
  // of two. Ranges without it, such as std::span, can only be written. The first item that fails
  // ends the read with its error.
  static Result<T> read(const Value& value)
    requires Readable<Item> && requires(T list) { list.insert(list.end(), std::declval<Item>()); }
  {
    if (!value.is_array()) return invalid_type(value, "a sequence");
    T list;
    for (const Value& item : value.get_array()) list.insert(list.end(), TRY(from_value<Item>(item)));
    return list;
  }

  static void write(const T& list, Writer& writer)
    requires Writable<Item>
  {
    writer.begin_array();
    for (const auto& item : list) write_to<Item>(writer, item);
    writer.end_array();
  }
};

// Key must convert from a std::string for reading and be something that writer.key() takes for
// writing.
template <class Key, class T, class Compare>
struct Form<std::map<Key, T, Compare>> {
  static Result<std::map<Key, T, Compare>> read(const Value& value)
    requires Readable<T>
  {
    if (!value.is_object()) return invalid_type(value, "a map");
    std::map<Key, T, Compare> map;
    // A key that comes twice keeps its last value.
    for (const auto& member : value.get_object()) {
      // An item that fails ends the whole read, and the map built so far is dropped.
      map.insert_or_assign(std::string(member.key()), TRY(from_value<T>(member.value())));
    }
    return map;
  }

  // Hands the members over in the order of Compare, the key before its item.
  static void write(const std::map<Key, T, Compare>& map, Writer& writer)
    requires Writable<T>
  {
    writer.begin_object();
    for (const auto& [key, item] : map) {
      writer.key(key);
      write_to(writer, item);
    }
    writer.end_object();
  }
};

}  // namespace zuvo::json
