#include "base/json/parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <boost/json/basic_parser_impl.hpp>

namespace zuvo::json {
namespace {

using boost::json::error_code;
using Piece = boost::json::string_view;

// Builds values from the events of Boost's parser. Boost's own builder rounds long fractions wrongly,
// lets 1e999 through as infinity and hides repeated keys.
class Builder {
 public:
  static constexpr std::size_t max_array_size = Array::max_size();
  static constexpr std::size_t max_object_size = Object::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();
  static constexpr std::size_t max_key_size = max_string_size;

  Value take_value() { return std::move(stack_.back()); }
  std::vector<std::string> take_repeated_keys() { return std::move(repeated_keys_); }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(Piece, error_code&) { return true; }
  bool on_comment(Piece, error_code&) { return true; }

  bool on_null(error_code&) { return push(nullptr); }
  bool on_bool(bool value, error_code&) { return push(value); }

  bool on_number_part(Piece piece, error_code&) { return gather(piece); }
  bool on_int64(std::int64_t value, Piece, error_code&) { return push(value); }
  bool on_uint64(std::uint64_t value, Piece, error_code&) { return push(value); }
  bool on_double(double rough, Piece last, error_code& error) {
    Piece digits = complete(last);
    double exact = rough;  // stays when the number is too small to hold
    auto outcome = std::from_chars(digits.begin(), digits.end(), exact);
    if (outcome.ec == std::errc() || std::abs(rough) < 1) return push(exact);
    error = boost::json::error::exponent_overflow;
    return false;
  }

  bool on_string_part(Piece piece, std::size_t, error_code&) { return gather(piece); }
  bool on_string(Piece last, std::size_t, error_code&) { return push(complete(last)); }
  bool on_key_part(Piece piece, std::size_t, error_code&) { return gather(piece); }
  bool on_key(Piece last, std::size_t, error_code&) { return push(complete(last)); }

  bool on_array_begin(error_code&) { return descend(); }
  bool on_array_end(std::size_t size, error_code&) {
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(size);
    Array array(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
    return ascend(first, std::move(array));
  }

  bool on_object_begin(error_code&) { return descend(); }
  bool on_object_end(std::size_t size, error_code&) {
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(2 * size);
    Object object(size);
    for (auto member = first; member != stack_.end(); member += 2) {
      Piece key = member[0].get_string();
      bool is_new = object.insert_or_assign(key, std::move(member[1])).second;
      if (!is_new && depth_ == 1) repeated_keys_.emplace_back(key);
    }
    return ascend(first, std::move(object));
  }

 private:
  template <class T>
  bool push(T&& value) {
    stack_.emplace_back(std::forward<T>(value));
    pieces_.clear();
    return true;
  }

  bool gather(Piece piece) {
    pieces_.append(piece.data(), piece.size());
    return true;
  }

  Piece complete(Piece last) {
    if (pieces_.empty()) return last;
    gather(last);
    return pieces_;
  }

  bool descend() {
    ++depth_;
    return true;
  }

  bool ascend(std::vector<Value>::iterator first_child, Value container) {
    --depth_;
    stack_.erase(first_child, stack_.end());
    return push(std::move(container));
  }

  std::vector<Value> stack_;  // finished values and keys that wait for their container to end
  std::string pieces_;
  std::size_t depth_ = 0;
  std::vector<std::string> repeated_keys_;
};

std::string_view describe(const error_code& code) {
  using enum boost::json::error;
  if (code == incomplete) return "unexpected end of input";
  if (code == too_deep) return "recursion limit exceeded";
  if (code == exponent_overflow) return "number out of range";
  if (code == expected_hex_digit || code == expected_utf16_escape) return "invalid escape";
  if (code == illegal_leading_surrogate || code == illegal_trailing_surrogate) return "lone surrogate";
  return "invalid JSON";
}

std::unexpected<Error> fail_at(std::string_view problem, std::string_view text, std::size_t offset) {
  std::string_view before = text.substr(0, offset);
  std::size_t line_start = before.rfind('\n') + 1;
  return fail("{} at line {} column {}", problem, std::ranges::count(before, '\n') + 1,
              before.size() - line_start + 1);
}

Result<FirstValue> parse_first(std::string_view text, std::vector<std::string>& repeated_keys) {
  boost::json::parse_options options;
  options.max_depth = max_depth;
  boost::json::basic_parser<Builder> parser(options);
  error_code error;
  std::size_t length = parser.write_some(false, text.empty() ? "" : text.data(), text.size(), error);
  if (error) return fail_at(describe(error), text, length);
  repeated_keys = parser.handler().take_repeated_keys();
  return FirstValue{.value = parser.handler().take_value(), .length = length};
}

}  // namespace

Result<FirstValue> parse_first(std::string_view text) {
  std::vector<std::string> repeated_keys;
  return parse_first(text, repeated_keys);
}

Result<Value> parse(std::string_view text, std::vector<std::string>& repeated_keys) {
  auto first = TRY(parse_first(text, repeated_keys));
  if (first.length < text.size()) return fail_at("trailing characters", text, first.length);
  return std::move(first.value);
}

Result<Value> parse(std::string_view text) {
  std::vector<std::string> repeated_keys;
  return parse(text, repeated_keys);
}

}  // namespace zuvo::json
