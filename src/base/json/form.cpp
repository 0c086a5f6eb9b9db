/*
 * Reads and writes the basic types behind the Form templates and words their errors. A read checks
 * the kind of the value first and then its content, and answers a mismatch with invalid_type() or
 * invalid_value(), which quote what describe() says of the value found.
 */
#include "base/json/form.h"

#include <charconv>

#include "base/utf8.h"
#include "base/uuid.h"

namespace zuvo::json {
namespace {

std::string describe(const Value& value) {
  if (value.is_null()) return "null";
  if (value.is_array()) return "sequence";
  if (value.is_object()) return "map";
  if (value.is_string()) return "string " + write(value);
  std::string_view kind = value.is_bool() ? "boolean" : value.is_double() ? "floating point" : "integer";
  return fmt::format("{} `{}`", kind, write(value));
}

// An integer out of range is an invalid value; anything else, 5.0 included, is an invalid type.
// `sign` and `bits` make the expected name, as in `u8`.
std::unexpected<Error> not_an_integer_of(const Value& value, char sign, int bits) {
  auto expected = fmt::format("{}{}", sign, bits);
  return value.is_int64() || value.is_uint64() ? invalid_value(value, expected)
                                               : invalid_type(value, expected);
}

}  // namespace

std::unexpected<Error> invalid_type(const Value& found, std::string_view expected) {
  return fail("invalid type: {}, expected {}", describe(found), expected);
}

std::unexpected<Error> invalid_value(const Value& found, std::string_view expected) {
  return fail("invalid value: {}, expected {}", describe(found), expected);
}

Result<std::int64_t> detail::read_signed(const Value& value, int bits) {
  // For 8 bits the shift by 56 leaves 127, and `-most - 1` is -128. `bits` must lie between 1 and
  // 64, or the shift is undefined.
  std::int64_t most = std::numeric_limits<std::int64_t>::max() >> (64 - bits);
  if (auto number = View(value).i64(); number && *number <= most && *number >= -most - 1) return *number;
  return not_an_integer_of(value, 'i', bits);
}

Result<std::uint64_t> detail::read_unsigned(const Value& value, int bits) {
  // For 8 bits this leaves 255, so 256 is refused.
  std::uint64_t most = std::numeric_limits<std::uint64_t>::max() >> (64 - bits);
  if (auto number = View(value).u64(); number && *number <= most) return *number;
  return not_an_integer_of(value, 'u', bits);
}

Result<bool> Form<bool>::read(const Value& value) {
  if (!value.is_bool()) return invalid_type(value, "a boolean");
  return value.get_bool();
}

// Integers pass too: 5 reads as 5.0.
Result<double> Form<double>::read(const Value& value) {
  if (!value.is_number()) return invalid_type(value, "f64");
  return value.to_number<double>();
}

Result<float> Form<float>::read(const Value& value) {
  if (!value.is_number()) return invalid_type(value, "f32");
  return static_cast<float>(value.to_number<double>());
}

void Form<float>::write(float value, Writer& writer) {
  char digits[32];
  double widened = value;
  // The shortest digits that identify the float, `7e-01` for 0.7f, are read back as a double, so
  // the writer sees 0.7 and not the widened float.
  std::from_chars(digits, std::to_chars(digits, std::end(digits), value, std::chars_format::scientific).ptr,
                  widened);
  writer.number(widened);
}

Result<std::string> Form<std::string>::read(const Value& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return View(value).text_or();
}

// A string that is no UUID is an invalid value, any other kind an invalid type. The result is what
// parse_uuid() returns, not the text itself.
Result<std::string> Uuid::read(const Value& value) {
  if (!value.is_string()) return invalid_type(value, "a UUID string");
  if (auto id = parse_uuid(*View(value).text())) return *std::move(id);
  return invalid_value(value, "a UUID string");
}

Result<std::optional<std::string>> OptionalUuid::read(const Value& value) {
  if (value.is_null()) return std::nullopt;
  return TRY(Uuid::read(value));
}

void OptionalUuid::write(const std::optional<std::string>& id, Writer& writer) {
  write_to(writer, id);
}

Result<std::filesystem::path> Form<std::filesystem::path>::read(const Value& value) {
  if (!value.is_string()) return invalid_type(value, "path string");
  return View(value).text_or();
}

void Form<std::filesystem::path>::write(const std::filesystem::path& path, Writer& writer) {
  // The report does not stop the write: the path still goes to the writer, and try_write() looks
  // at the report afterwards.
  if (!utf8::is_valid(path.native())) writer.report("path contains invalid UTF-8 characters");
  writer.string(path.native());
}

Result<Object> Form<Object>::read(const Value& value) {
  if (!value.is_object()) return invalid_type(value, "a map");
  return value.get_object();
}

Result<Array> Form<Array>::read(const Value& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  return value.get_array();
}

// A view of nothing becomes null, so a missing member can be put into a literal without a check.
void Form<View>::write(View view, Writer& writer) {
  if (view.object()) return writer.object(*view.object());
  if (view.get()) return writer.value(*view.get());
  writer.null();
}

}  // namespace zuvo::json
