// The field table of a record. Include "base/record.h" to use it.
//
// A table knows its members only as offsets and function pointers, so reading and writing are compiled
// once and a record costs the compiler little more than its list of fields.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/enum.h"
#include "base/json/form.h"
#include "base/json/parse.h"

namespace zuvo::json {

class Table;

// A member's JSON form, as far as the page's types of a record need it.
struct WireType {
  enum class Kind { Text, Number, Boolean, Names, List, Other };
  Kind kind = Kind::Other;
  std::vector<std::string_view> names;  // of an enum, each as it is written
  bool nullable = false;                // a std::optional, which is written as null when it holds nothing
};

// A Form with its type erased. A direction that the form lacks is null.
struct Codec {
  // What a reader of text may fill in place, without a value in between.
  enum class Shape { Other, Text, Record, RecordList };

  Result<> (*read)(const Value& value, void* member) = nullptr;
  void (*write)(const void* member, Writer& writer) = nullptr;
  bool (*is_empty)(const void* member) = nullptr;

  Shape shape = Shape::Other;
  WireType (*wire_type)() = nullptr;
  const Table& (*table)() = nullptr;      // of the record, or of each record in the list
  void (*reset)(void* member) = nullptr;  // to a fresh record, or an empty list
  void* (*append)(void* list) = nullptr;  // a fresh record at the end of the list

  // The record that the member's value holds, as far as a key given twice in the text is judged: that many
  // levels below the member (0 for a flattened record, 1 for a record or an optional one, 2 for a list).
  const Table& (*inner)() = nullptr;
  std::size_t inner_depth = 0;
};

class Field {
 public:
  // A second key that is read as this field. Giving both is an error.
  Field& alias(std::string_view key) {
    alias_ = key;
    return *this;
  }

  // Leaves the key out when the member is absent, null, false, zero or empty.
  Field& omit_empty() {
    omit_empty_ = true;
    return *this;
  }

 private:
  friend class Table;
  friend class TextReader;

  enum class Kind { Required, Optional, Flattened, Rest };

  bool is_keyed() const { return kind_ == Kind::Required || kind_ == Kind::Optional; }
  Result<> read(const Value& value, void* record) const;
  void write(const void* record, Writer& writer) const;

  Kind kind_ = Kind::Required;
  std::string_view key_;
  std::string_view alias_;
  bool omit_empty_ = false;
  std::ptrdiff_t offset_ = 0;
  const Codec* codec_ = nullptr;
};

// A keyed field of a record, as the page's types describe it.
struct FieldShape {
  std::string_view key;
  WireType type;
  bool left_out_when_empty = false;
};

class Table {
 public:
  // The name in errors, when it is not that of the struct.
  void named(std::string_view name) { name_ = name; }

  // Refuses the other form that a record is read from: an array of its fields in declared order.
  void object_only() { object_only_ = true; }
  // Reads that array form only with every field in it, optional ones included.
  void whole_arrays() { whole_arrays_ = true; }

  Result<> read(const Value& value, void* record) const;
  void write_members(const void* record, Writer& writer) const;
  // The keys of the record's own fields, in order, without those of a flattened member or of the rest.
  std::vector<std::string_view> keys() const;
  // The same fields with their forms, from which the page's types of the record are written.
  std::vector<FieldShape> shapes() const;
  // The field that a key given twice names, when the object that gives it is one of this record's: the
  // record itself at depth 1, or one reached through `path`, the names of the members from the outermost
  // object down to that object (a list adds a level but no name).
  std::optional<std::string_view> repeated_field(std::span<const std::string_view> path, std::size_t depth,
                                                 std::string_view key) const;
  // Fails on a field that an object at `depth` of the text gives twice. With `within`, only objects that
  // lie inside that member of the outermost object count: the others belong to members that are ignored.
  Result<> refuse_repeated(std::span<const RepeatedKey> repeated_keys, std::size_t depth,
                           std::optional<std::string_view> within = std::nullopt) const;

 protected:
  friend class TextReader;
  using Kind = Field::Kind;

  // `signature` ends in "[T = the record's type]".
  explicit Table(std::string_view signature);

  Field& add(Kind kind, std::string_view key, std::ptrdiff_t offset, const Codec& codec);

 private:
  const Field* find(std::string_view key) const;
  // As find(), and also among the fields of a flattened record.
  const Field* find_among_flattened(std::string_view key) const;
  Result<> read_object(const Value& value, void* record) const;
  Result<> read_array(const Array& array, void* record) const;
  Object unknown_members(const Object& object) const;

  std::string_view name_;
  bool object_only_ = false;
  bool whole_arrays_ = false;
  std::vector<Field> fields_;
};

template <class T>
const Table& table_of();

namespace detail {

template <class T>
bool is_empty(const T& value) {
  if constexpr (requires { value.has_value(); }) {
    return !value.has_value();
  } else if constexpr (requires { value.empty(); }) {
    return value.empty();
  } else if constexpr (std::same_as<T, Value>) {
    return value.is_null();
  } else if constexpr (std::is_arithmetic_v<T>) {
    return value == T();
  } else {
    return false;
  }
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
WireType wire_type_of() {
  using Kind = WireType::Kind;
  if constexpr (IsOptional<T>::value) {
    auto type = wire_type_of<typename T::value_type>();
    type.nullable = true;
    return type;
  } else if constexpr (std::same_as<T, bool>) {
    return {.kind = Kind::Boolean};
  } else if constexpr (std::is_arithmetic_v<T>) {
    return {.kind = Kind::Number};
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::filesystem::path>) {
    return {.kind = Kind::Text};
  } else if constexpr (NamedEnum<T>) {
    WireType type{.kind = Kind::Names};
    for (const auto& entry : names_of<T>)
      if (name_of(entry.value) == entry.name) type.names.push_back(entry.name);
    return type;
  } else if constexpr (IsVector<T>::value) {
    return {.kind = Kind::List};
  } else {
    return {};
  }
}

template <class T, class F>
consteval Codec make_codec() {
  constexpr bool reads = requires(const Value& value) { F::read(value); };
  constexpr bool writes = requires(const T& member, Writer& writer) { F::write(member, writer); };
  static_assert(reads || writes, "this member's type has no JSON form");
  Codec codec;
  codec.wire_type = &wire_type_of<T>;
  if constexpr (reads) {
    codec.read = [](const Value& value, void* member) -> Result<> {
      *static_cast<T*>(member) = TRY(F::read(value));
      return {};
    };
  }
  if constexpr (writes) {
    codec.write = [](const void* member, Writer& writer) {
      F::write(*static_cast<const T*>(member), writer);
    };
    codec.is_empty = [](const void* member) { return detail::is_empty(*static_cast<const T*>(member)); };
  }
  if constexpr (requires { typename F::Flattened; } && requires { T::describe; }) {
    codec.inner = table_of<T>;
  } else if constexpr (std::same_as<F, Form<T>> && IsOptional<T>::value) {
    if constexpr (requires { T::value_type::describe; }) {
      codec.inner = table_of<typename T::value_type>;
      codec.inner_depth = 1;
    }
  }
  if constexpr (std::same_as<F, Form<T>> && std::same_as<T, std::string>) {
    codec.shape = Codec::Shape::Text;
  } else if constexpr (std::same_as<F, Form<T>> && requires { T::describe; }) {
    codec.shape = Codec::Shape::Record;
    codec.table = table_of<T>;
    codec.inner = table_of<T>;
    codec.inner_depth = 1;
    codec.reset = [](void* member) { *static_cast<T*>(member) = T(); };
  } else if constexpr (std::same_as<F, Form<T>> && IsVector<T>::value) {
    using Item = typename T::value_type;
    if constexpr (requires { Item::describe; }) {
      codec.shape = Codec::Shape::RecordList;
      codec.table = table_of<Item>;
      codec.inner = table_of<Item>;
      codec.inner_depth = 2;
      codec.reset = [](void* member) { static_cast<T*>(member)->clear(); };
      codec.append = [](void* list) -> void* { return &static_cast<T*>(list)->emplace_back(); };
    }
  }
  return codec;
}

template <class T, class Custom>
inline constexpr Codec codec_of =
    make_codec<T, std::conditional_t<std::is_void_v<Custom>, Form<T>, Custom>>();

template <class T>
struct FlatForm {
  using Flattened = T;
  static Result<T> read(const Value& value) { return Form<T>::read(value); }
  static void write(const T& value, Writer& writer) { Form<T>::write_members(value, writer); }
};

struct RestForm : Form<Object> {
  static void write(const Object& object, Writer& writer) { writer.members(object); }
};

}  // namespace detail

// What a record's describe() fills in. A field with a form of its own names it, as in
// `fields.optional<LenientVersion>("version", &Self::version)`; see Form for what that type needs.
template <class T>
class Fields : public Table {
 public:
  Fields() : Table(__PRETTY_FUNCTION__) { T::describe(*this); }

  template <class Custom = void, class M, class Owner>
  Field& required(std::string_view key, M Owner::* member) {
    return add(Kind::Required, key, offset_of(&(sample_.*member)), detail::codec_of<M, Custom>);
  }

  template <class Custom = void, class M, class Owner>
  Field& optional(std::string_view key, M Owner::* member) {
    return add(Kind::Optional, key, offset_of(&(sample_.*member)), detail::codec_of<M, Custom>);
  }

  // A record or tagged variant whose keys stand among this record's own. It is read after them.
  template <class M>
  void flatten(M T::* member) {
    add(Kind::Flattened, {}, offset_of(&(sample_.*member)), detail::codec_of<M, detail::FlatForm<M>>);
  }

  // Keeps the keys that no field names, and writes them back in byte order.
  void rest(Object T::* member) {
    add(Kind::Rest, {}, offset_of(&(sample_.*member)), detail::codec_of<Object, detail::RestForm>);
  }

 private:
  std::ptrdiff_t offset_of(const void* member) const {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&sample_);
  }

  T sample_ = T();
};

template <class T>
concept Record = requires(Fields<T>& fields) { T::describe(fields); };

template <class T>
const Table& table_of() {
  static_assert(Record<T>);
  // Never destroyed, so that a thread may still write a record while the process exits.
  [[clang::no_destroy]] static const Fields<T> table;
  return table;
}

template <Record T>
struct Form<T> {
  static Result<T> read(const Value& value) {
    T record = T();
    TRY(table_of<T>().read(value, &record));
    return record;
  }

  static void write_members(const T& record, Writer& writer) { table_of<T>().write_members(&record, writer); }

  static void write(const T& record, Writer& writer) {
    writer.begin_object();
    write_members(record, writer);
    writer.end_object();
  }
};

}  // namespace zuvo::json
