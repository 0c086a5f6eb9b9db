// Strict JSON text to values. Bad input of any kind is an error that ends in "at line L column C".
// Of two members with the same key the later one counts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/repeated_key.h"
#include "base/json/value.h"
#include "base/result.h"

namespace zuvo::json {

// Deeper nesting is refused, so code may walk a parsed value recursively.
inline constexpr std::size_t max_depth = 128;

// One value, with nothing but white space around it.
Result<Value> parse(std::string_view text);

// As parse(), and names each key that an object down to depth 3 holds more than once: the outermost
// object, an object directly inside the outermost value, or one inside a list or object of that value.
Result<Value> parse(std::string_view text, std::vector<RepeatedKey>& repeated_keys);

// As parse(), and fails with "duplicate field `{}`" on a key given twice that `judge` names a field of a
// record, however deep: a record's table judges its own fields and those of the records nested in it.
Result<Value> parse_record(std::string_view text, const RepeatJudge& judge);

struct FirstValue {
  Value value;
  std::size_t length = 0;  // bytes used, with the white space around the value
};

// The value that the text starts with, whatever follows it.
Result<FirstValue> parse_first(std::string_view text);

// As parse(), for one text after another: the working memory of a parse is kept for the next, which spares
// a stream of many small values, such as the lines of a model's reply, growing it again for each. Used by
// one thread at a time.
class Parser {
 public:
  Parser();
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  Result<Value> parse(std::string_view text);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zuvo::json
