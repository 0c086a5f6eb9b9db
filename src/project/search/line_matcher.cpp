/*
 * Looks for a candidate place in the whole buffer, widens it to its line and lets the pattern
 * decide on that line alone. A literal that the pattern requires makes the first step cheap.
 * Multiline patterns take a path of their own, where the match itself sets the span. To get all
 * matches, a caller passes the end of one span as the next `from`.
 */
#include "project/search/line_matcher.h"

#include "base/text.h"

namespace zuvo::search {
namespace {

constexpr auto npos = std::string_view::npos;

bool names_line_feed(std::string_view pattern) {
  // Escaped backslashes and whole classes are removed first, so that neither `\\n`, a backslash
  // and an n, nor `[^\n]` counts as naming a line feed.
  static const Regex classes_and_backslashes(R"(\\[\\\[]|\[\^?\]?(?:\\.|[^\]\\])*\])");
  return text::contains_any(classes_and_backslashes.replace_all(pattern, ""),
                            {"\n", R"(\n)", R"(\x0A)", R"(\x0a)"});
}

}  // namespace

// A line feed belongs to the line it ends: in "ab\ncd" offset 2 gives 0 to 3, and offset 3 gives 3
// to 5.
LineSpan line_at(std::string_view bytes, std::size_t offset) {
  auto before = offset == 0 ? npos : bytes.rfind('\n', offset - 1);
  auto after = bytes.find('\n', offset);
  return {before == npos ? 0 : before + 1, after == npos ? bytes.size() : after + 1};
}

Result<LineMatcher> LineMatcher::compile(std::string_view pattern, MatchOptions options) {
  auto regex = TRY(Regex::compile(
      pattern,
      {.ignore_case = options.ignore_case, .multi_line = true, .never_newline = !options.multiline}));
  if (!options.multiline && names_line_feed(pattern))
    return fail(R"(the literal "\n" is not allowed in a regex)");
  return LineMatcher(std::move(regex), pattern, options);
}

LineMatcher::LineMatcher(Regex regex, std::string_view pattern, MatchOptions options)
    : regex_(std::move(regex)),
      literal_(RequiredLiteral::of(pattern, options.ignore_case)),
      multiline_(options.multiline),
      // In the whole buffer these anchors would miss the ends of lines, "$" those before "\r\n".
      needs_each_line_(text::contains_any(pattern, {"$", R"(\A)", R"(\z)"})) {}

std::optional<LineSpan> LineMatcher::next(std::string_view bytes, std::size_t from) const {
  if (multiline_) return next_block(bytes, from);
  while (from < bytes.size()) {
    auto candidate = next_candidate(bytes, from);
    // A match after the final line feed is on no line.
    if (candidate == npos || (candidate == bytes.size() && bytes.ends_with('\n'))) break;
    auto line = line_at(bytes, candidate);
    // A candidate may be only the literal, or a match that holds in the buffer but not on the
    // line, so the line is tested without its ending.
    if (regex_.matches(text::first_line(bytes.substr(line.begin)))) return line;
    from = line.end;
  }
  return std::nullopt;
}

std::size_t LineMatcher::next_candidate(std::string_view bytes, std::size_t from) const {
  if (literal_) return literal_->find(bytes, from);
  if (needs_each_line_) return from;
  auto match = regex_.find(bytes, from);
  return match ? match->begin : npos;
}

std::optional<LineSpan> LineMatcher::next_block(std::string_view bytes, std::size_t from) const {
  if (from >= bytes.size() || (literal_ && literal_->find(bytes, from) == npos)) return std::nullopt;
  auto match = regex_.find(bytes, from);
  if (!match || (match->begin == bytes.size() && bytes.ends_with('\n'))) return std::nullopt;
  // The last byte of the match, not its end, picks the last line: "ab\n" in "ab\ncd" ends at 3,
  // which is already the next line.
  auto last = match->end > match->begin ? match->end - 1 : match->begin;
  return LineSpan{line_at(bytes, match->begin).begin, line_at(bytes, last).end};
}

}  // namespace zuvo::search
