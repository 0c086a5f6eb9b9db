/*
 * Turns a sequence of calls into JSON text or a free value. Writer walks a Value and makes the
 * virtual calls, so both targets share its sorted keys. TextWriter places commas and line breaks
 * by what it wrote last, while ValueWriter keeps a stack of open containers and fills the slot
 * that next() gives. Inside an object, key() must come before each value.
 */
#include "base/json/writer.h"

#include <charconv>
#include <cmath>

#include "base/json/view.h"
#include "base/utf8.h"

namespace zuvo::json {
namespace {

// The shortest digits that read back as `value`, never in the form of an integer: 2.0, 0.00001, 1e16.
std::string float_text(double value) {
  constexpr int most_whole_digits = 16;
  constexpr int most_leading_zeros = 4;
  char buffer[32];
  std::string_view shortest(
      buffer, std::to_chars(buffer, std::end(buffer), value, std::chars_format::scientific).ptr);
  std::size_t mark = shortest.find('e');
  int exponent = std::atoi(std::string(shortest.substr(mark + 1)).c_str());
  // 1e15 is written out as 1000000000000000.0 but 1e16 as 1e16, and 0.00001 in full but 0.000001
  // as 1e-6. The limits also keep the fixed form within the buffer.
  if (exponent >= most_whole_digits || -exponent > most_leading_zeros + 1) {
    return fmt::format("{}e{}", shortest.substr(0, mark), exponent);
  }
  std::string plain(buffer, std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed).ptr);
  return plain.contains('.') ? plain : plain + ".0";
}

void append_escape(std::string& out, unsigned char byte) {
  constexpr std::string_view special = "\"\\\b\f\n\r\t";
  constexpr std::string_view letters = "\"\\bfnrt";
  if (std::size_t index = special.find(static_cast<char>(byte)); index != special.npos) {
    out += '\\';
    out += letters[index];
  } else {
    out += fmt::format("\\u{:04x}", byte);
  }
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  const char* run = text.data();
  for (const char& character : text) {
    // As a signed char, a UTF-8 byte beyond ASCII would be negative and pass for a control
    // character.
    auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(run, &character);
    append_escape(out, byte);
    run = &character + 1;
  }
  out.append(run, text.data() + text.size());
  out += '"';
}

}  // namespace

void Writer::value(const Value& value) {
  using boost::json::kind;
  switch (value.kind()) {
    case kind::null:
      return null();
    case kind::bool_:
      return boolean(value.get_bool());
    case kind::int64:
      return signed_integer(value.get_int64());
    case kind::uint64:
      return unsigned_integer(value.get_uint64());
    case kind::double_:
      return number(value.get_double());
    case kind::string:
      return string(*View(value).text());
    case kind::array:
      return array(value.get_array());
    case kind::object:
      return object(value.get_object());
  }
}

void Writer::array(const Array& array) {
  begin_array();
  for (const Value& item : array) value(item);
  end_array();
}

void Writer::object(const Object& object) {
  begin_object();
  members(object);
  end_object();
}

void Writer::members(const Object& object) {
  for (auto [name, member] : View(object).members()) {
    key(name);
    value(*member.get());
  }
}

void Writer::report(std::string_view problem) {
  if (!problem_) problem_ = Error{std::string(problem)};
}

void TextWriter::null() {
  literal("null");
}

void TextWriter::boolean(bool value) {
  literal(value ? "true" : "false");
}

void TextWriter::signed_integer(std::int64_t value) {
  fmt::format_int digits(value);
  literal({digits.data(), digits.size()});
}

void TextWriter::unsigned_integer(std::uint64_t value) {
  fmt::format_int digits(value);
  literal({digits.data(), digits.size()});
}

void TextWriter::number(double value) {
  // float_text() needs a finite number: infinity would come out as inf.0.
  literal(std::isfinite(value) ? float_text(value) : "null");
}

void TextWriter::string(std::string_view text) {
  // Checked before separate(), so that only the second call writes a comma.
  if (!utf8::is_valid(text)) return string(utf8::lossy(text));
  separate();
  append_quoted(text_, text);
}

void TextWriter::key(std::string_view name) {
  string(name);
  text_ += layout_ == Layout::Pretty ? ": " : ":";
  last_ = Last::Key;
}

// In [1,2] the 1 follows Opening and gets no comma, while the 2 follows Item and gets one. After a
// key the value stays on the same line.
void TextWriter::separate() {
  if (last_ == Last::Item) text_ += ',';
  if (last_ != Last::Key && depth_ > 0) break_line();
  last_ = Last::Item;
}

void TextWriter::literal(std::string_view text) {
  separate();
  text_ += text;
}

void TextWriter::break_line() {
  if (layout_ == Layout::Pretty) text_.append(1, '\n').append(2 * depth_, ' ');
}

void TextWriter::open(char bracket) {
  separate();
  text_ += bracket;
  ++depth_;
  last_ = Last::Opening;
}

void TextWriter::close(char bracket) {
  // Lowered first, so that the bracket lines up with the line that opened it.
  --depth_;
  if (last_ != Last::Opening) break_line();
  text_ += bracket;
  last_ = Last::Item;
}

// Holds the number as the parser would, so that a value is the same before and after a trip through text.
void ValueWriter::unsigned_integer(std::uint64_t value) {
  // 5 is held as int64; only from 9223372036854775808 on is uint64 used.
  if (std::in_range<std::int64_t>(value)) return signed_integer(static_cast<std::int64_t>(value));
  next() = value;
}

void ValueWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  next() = value;
}

void ValueWriter::string(std::string_view text) {
  if (!utf8::is_valid(text)) return string(utf8::lossy(text));
  next().emplace_string() = text;
}

// Gives the root, a new null element, or the member that key() chose. A repeated key finds the
// same member, so the later value replaces the earlier.
Value& ValueWriter::next() {
  if (open_.empty()) return root_;
  if (Array* array = open_.back()->if_array()) return array->emplace_back(nullptr);
  return *member_;
}

}  // namespace zuvo::json
