// Regular expressions that match in linear time, leftmost first. The syntax is RE2's, but \w, \d and \s
// cover all of Unicode. A Regex is cheap to copy and safe to share between threads.
//
// So does \b: each match is checked afterwards, and dropped if a \b of it is no true word boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zuvo {

struct RegexOptions {
  bool ignore_case = false;
  bool multi_line = false;     // ^ and $ also match at line feeds
  bool never_newline = false;  // no match holds a line feed, whatever the pattern says
  // The largest compiled program, in bytes; a larger pattern does not compile. 0 is the usual 10 MiB.
  std::int64_t program_limit = 0;
};

class Regex {
 public:
  struct Match {
    std::size_t begin = 0;  // byte offsets into the searched text
    std::size_t end = 0;
    std::vector<std::string_view> groups;  // 0 is the whole match

    // Empty for a group that took no part.
    std::string_view operator[](std::size_t group) const { return groups[group]; }
    bool has(std::size_t group) const { return groups[group].data() != nullptr; }
  };

  // For a pattern from outside. The error says what is wrong with it.
  static Result<Regex> compile(std::string_view pattern, RegexOptions options = {});

  // For a pattern in the source, usually `static const`. A mistake in it stops the program.
  explicit Regex(std::string_view pattern, RegexOptions options = {});

  // A pattern that matches exactly `text`.
  static std::string escape(std::string_view text);

  // Whether it matches anywhere in the text.
  bool matches(std::string_view text) const;

  // The first match that begins at or after `from`. Anchors and \b still see the text before it.
  std::optional<Match> find(std::string_view text, std::size_t from = 0) const;
  std::vector<Match> find_all(std::string_view text, std::size_t limit = SIZE_MAX) const;

  // `replacement` may hold $1, $name, ${name} and $$. An unknown group gives nothing.
  std::string replace_all(std::string_view text, std::string_view replacement) const;
  std::string replace_all(std::string_view text, const std::function<std::string(const Match&)>& make) const;

 private:
  struct Program;
  explicit Regex(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

  std::shared_ptr<const Program> program_;
};

// Many patterns, all tested against a text in one pass, for whether any of them matches. Each stands alone,
// as if compiled by itself: its group names, flags and quoting cannot reach the others. Cheap to copy and
// safe to share between threads.
class RegexSet {
 public:
  // The error is that of the first pattern that does not compile alone.
  static Result<RegexSet> compile(const std::vector<std::string>& patterns);

  bool matches(std::string_view text) const;

 private:
  struct Program;
  explicit RegexSet(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

  std::shared_ptr<const Program> program_;
};

}  // namespace zuvo
