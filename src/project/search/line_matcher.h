// Finds the lines of a buffer that a pattern matches, without cutting the buffer into lines. The bytes need
// not be UTF-8. Threads may share one, but are faster with one each.
#pragma once

#include <optional>
#include <string_view>

#include "base/regex.h"
#include "project/search/required_literal.h"

namespace zuvo::search {

struct MatchOptions {
  bool ignore_case = false;
  bool multiline = false;  // a match may span lines
};

// Whole lines, with their last line feed, as offsets into the buffer.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The line that holds `offset`.
LineSpan line_at(std::string_view bytes, std::size_t offset);

class LineMatcher {
 public:
  // Unless it is multiline, a pattern that names a line feed is refused.
  static Result<LineMatcher> compile(std::string_view pattern, MatchOptions options);

  // The first matching lines at or after `from`, which is the start of a line.
  std::optional<LineSpan> next(std::string_view bytes, std::size_t from) const;

  const Regex& regex() const { return regex_; }

 private:
  LineMatcher(Regex regex, std::string_view pattern, MatchOptions options);

  std::optional<LineSpan> next_block(std::string_view bytes, std::size_t from) const;
  std::size_t next_candidate(std::string_view bytes, std::size_t from) const;

  Regex regex_;
  std::optional<RequiredLiteral> literal_;
  bool multiline_;
  bool needs_each_line_;
};

}  // namespace zuvo::search
