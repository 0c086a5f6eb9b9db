/*
 * Reads records from JSON values and writes them back, going by a list of fields that each hold an
 * offset and a codec. A read picks the object or the array form, matches the input to fields and
 * lets each codec store at its offset; a write walks the same list in declared order. The record
 * pointer must be of the type that the table was built for, since nothing here can check it. A
 * failed read may leave the record partly filled.
 */
#include "base/json/table.h"

namespace zuvo::json {
namespace {

std::unexpected<Error> duplicate_field(std::string_view key) {
  return fail("duplicate field `{}`", key);
}

}  // namespace

Result<> Field::read(const Value& value, void* record) const {
  if (!codec_->read) return fail("field `{}` cannot be read", key_);
  return codec_->read(value, static_cast<char*>(record) + offset_);
}

void Field::write(const void* record, Writer& writer) const {
  const void* member = static_cast<const char*>(record) + offset_;
  if (!codec_->write || (omit_empty_ && codec_->is_empty(member))) return;
  // A field without a key writes its members straight into the object that is already open.
  if (is_keyed()) writer.key(key_);
  codec_->write(member, writer);
}

// For a signature that ends in "[T = app::Job]" this drops the bracket and keeps what follows the
// last colon or space, "Job". The name is a view, so the signature must outlive the table.
Table::Table(std::string_view signature) {
  signature.remove_suffix(1);
  name_ = signature.substr(signature.find_last_of(": ") + 1);
}

// The returned reference holds only until the next add(), which may move the fields. The key and
// the codec are not copied and must outlive the table.
Field& Table::add(Kind kind, std::string_view key, std::ptrdiff_t offset, const Codec& codec) {
  Field& field = fields_.emplace_back();
  field.kind_ = kind;
  field.key_ = key;
  field.offset_ = offset;
  field.codec_ = &codec;
  // A flattened or rest field has no position of its own in an array.
  if (!field.is_keyed()) object_only_ = true;
  return field;
}

const Field* Table::find(std::string_view key) const {
  // Unset aliases and the keys of flattened and rest fields are empty, so an empty key would match
  // them.
  if (key.empty()) return nullptr;
  for (const Field& field : fields_) {
    if (field.key_ == key || field.alias_ == key) return &field;
  }
  return nullptr;
}

// The record's own fields win over flattened ones. A flattened variant has no inner table, so its
// keys are not found.
const Field* Table::find_among_flattened(std::string_view key) const {
  if (const Field* field = find(key)) return field;
  for (const Field& field : fields_) {
    if (field.kind_ != Kind::Flattened || !field.codec_->inner) continue;
    if (const Field* inner = field.codec_->inner().find_among_flattened(key)) return inner;
  }
  return nullptr;
}

Result<> Table::read(const Value& value, void* record) const {
  if (value.is_object()) return read_object(value, record);
  if (value.is_array() && !object_only_) return read_array(value.get_array(), record);
  return invalid_type(value, fmt::format("struct {}", name_));
}

Result<> Table::read_object(const Value& value, void* record) const {
  std::vector<bool> seen(fields_.size());
  for (const auto& member : value.get_object()) {
    const Field* field = find(member.key());
    if (!field) continue;
    // Catches a field given under both its key and its alias: if b is the alias of a, then
    // {"a":1,"b":2} fails, and the message names a.
    if (seen[field - fields_.data()]) return duplicate_field(field->key_);
    seen[field - fields_.data()] = true;
    TRY(field->read(member.value(), record));
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].kind_ == Kind::Required && !seen[i]) return fail("missing field `{}`", fields_[i].key_);
  }
  // A flattened field gets the whole object and picks out its own keys; a rest field gets the
  // members that find() does not know.
  for (const Field& field : fields_) {
    if (field.kind_ == Kind::Flattened) TRY(field.read(value, record));
    if (field.kind_ == Kind::Rest) TRY(field.read(unknown_members(value.get_object()), record));
  }
  return {};
}

// With one required field and then an optional one, [1] is read and the optional member keeps what
// the record held, while [] and [1,2,3] fail. With whole_arrays_ set, [1] fails too, before any
// field is read.
Result<> Table::read_array(const Array& array, void* record) const {
  auto invalid_length = [&] {
    return fail("invalid length {}, expected struct {} with {} element{}", array.size(), name_,
                fields_.size(), fields_.size() == 1 ? "" : "s");
  };
  if (whole_arrays_ && array.size() != fields_.size()) return invalid_length();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i < array.size()) {
      TRY(fields_[i].read(array[i], record));
    } else if (fields_[i].kind_ == Kind::Required) {
      return invalid_length();
    }
  }
  if (array.size() > fields_.size()) return invalid_length();
  return {};
}

Object Table::unknown_members(const Object& object) const {
  Object unknown;
  for (const auto& member : object) {
    if (!find(member.key())) unknown.insert(member);
  }
  return unknown;
}

void Table::write_members(const void* record, Writer& writer) const {
  for (const Field& field : fields_) field.write(record, writer);
}

std::vector<std::string_view> Table::keys() const {
  std::vector<std::string_view> keys;
  for (const Field& field : fields_) {
    if (field.is_keyed()) keys.push_back(field.key_);
  }
  return keys;
}

std::vector<FieldShape> Table::shapes() const {
  std::vector<FieldShape> shapes;
  for (const Field& field : fields_) {
    if (field.is_keyed()) shapes.push_back({field.key_, field.codec_->wire_type(), field.omit_empty_});
  }
  return shapes;
}

// Here `at` is the depth where a record is expected. In {"jobs":[{"id":1,"id":2}]}, with jobs a
// list of records, the path is just jobs and `at` becomes 1 + 2 = 3, the depth of the inner
// object, so id is looked up in the item's table. A further list around the object would make its
// depth 4, and the key would not be judged.
std::optional<std::string_view> Table::repeated_field(std::span<const std::string_view> path,
                                                      std::size_t depth, std::string_view key) const {
  const Table* table = this;
  std::size_t at = 1;
  for (std::string_view member : path) {
    const Field* field = table->find_among_flattened(member);
    if (!field || !field->codec_->inner) return std::nullopt;  // a member that holds no record of ours
    at += field->codec_->inner_depth;
    table = &field->codec_->inner();
  }
  if (at != depth) return std::nullopt;  // a list of lists, or a record given as an array
  const Field* field = table->find_among_flattened(key);
  if (!field) return std::nullopt;
  return field->key_;
}

// Only this table's own keys and aliases count, and the message gives the field's key even when
// its alias was the one repeated.
Result<> Table::refuse_repeated(std::span<const RepeatedKey> repeated_keys, std::size_t depth,
                                std::optional<std::string_view> within) const {
  for (const auto& [at, key, member] : repeated_keys) {
    if (at != depth || (within && member != *within)) continue;
    if (const Field* field = find(key)) return duplicate_field(field->key_);
  }
  return {};
}

}  // namespace zuvo::json
