/*
 * Runs the Boost.JSON push parser with Builder as its handler and turns the outcome into a Result.
 * Each call hands the parser its whole text in one write, maps an error to a message, and only
 * after success takes the value out of the handler. The parse functions accept no bytes after the
 * value, while parse_first() reports how many it used and leaves the rest to its caller.
 */
#include "base/json/parse.h"

#include <algorithm>

#include <boost/json/basic_parser_impl.hpp>

#include "base/json/builder.h"

namespace zuvo::json {
namespace {

using boost::json::error_code;
using detail::Builder;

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
  // Without a newline rfind gives npos, and npos + 1 wraps to 0, the start of the text.
  std::size_t line_start = before.rfind('\n') + 1;
  return fail("{} at line {} column {}", problem, std::ranges::count(before, '\n') + 1,
              before.size() - line_start + 1);
}

boost::json::parse_options limits() {
  boost::json::parse_options options;
  options.max_depth = max_depth;
  return options;
}

Result<FirstValue> parse_first(std::string_view text, std::vector<RepeatedKey>& repeated_keys) {
  boost::json::basic_parser<Builder> parser(limits());
  error_code error;
  // An empty view may hold a null pointer, so the parser gets a literal instead. The false says
  // that no more text follows, which makes a value cut short an error.
  std::size_t length = parser.write_some(false, text.empty() ? "" : text.data(), text.size(), error);
  if (error) return fail_at(describe(error), text, length);
  repeated_keys = parser.handler().take_repeated_keys();
  return FirstValue{.value = parser.handler().take_value(), .length = length};
}

}  // namespace

struct Parser::State {
  boost::json::basic_parser<Builder> parser{limits()};
};

Parser::Parser() : state_(std::make_unique<State>()) {}

Parser::~Parser() = default;

Result<Value> Parser::parse(std::string_view text) {
  auto& parser = state_->parser;
  // Resetting before the text, not after it, also clears what a failed parse left behind.
  parser.reset();
  parser.handler().reset();
  error_code error;
  std::size_t length = parser.write_some(false, text.empty() ? "" : text.data(), text.size(), error);
  if (error) return fail_at(describe(error), text, length);
  if (length < text.size()) return fail_at("trailing characters", text, length);
  return parser.handler().take_value();
}

Result<FirstValue> parse_first(std::string_view text) {
  std::vector<RepeatedKey> repeated_keys;
  return parse_first(text, repeated_keys);
}

Result<Value> parse(std::string_view text, std::vector<RepeatedKey>& repeated_keys) {
  auto first = TRY(parse_first(text, repeated_keys));
  if (first.length < text.size()) return fail_at("trailing characters", text, first.length);
  return std::move(first.value);
}

Result<Value> parse_record(std::string_view text, const RepeatJudge& judge) {
  boost::json::basic_parser<Builder> parser(limits(), judge);
  error_code error;
  std::size_t length = parser.write_some(false, text.empty() ? "" : text.data(), text.size(), error);
  // Asked before the error code, because describe() has no message that names the field.
  if (!parser.handler().refused_field().empty())
    return fail("duplicate field `{}`", parser.handler().refused_field());
  if (error) return fail_at(describe(error), text, length);
  if (length < text.size()) return fail_at("trailing characters", text, length);
  return parser.handler().take_value();
}

Result<Value> parse(std::string_view text) {
  std::vector<RepeatedKey> repeated_keys;
  return parse(text, repeated_keys);
}

}  // namespace zuvo::json
