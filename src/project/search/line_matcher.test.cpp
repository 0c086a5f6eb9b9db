/*
 * Compares the walk of LineMatcher over a whole buffer with a plain filter of its separate lines,
 * for each pattern with and without regard to case.
 */
#include "project/search/line_matcher.h"

#include "base/text.h"
#include "support/result.h"

namespace zuvo::search {
namespace {

// The short cuts must never change the answer, which is that of the pattern run on each line by itself.
TEST(LineMatcher, FindsExactlyTheLinesThatThePatternMatches) {
  // The 70 hyphens exceed two of the 32-byte blocks that RequiredLiteral tests at once. The Kelvin
  // sign is a second case of k outside ASCII, \xFF is not UTF-8, and the last line has no line
  // feed.
  std::string bytes =
      "colour\r\ncolor\nCOLOR here\n\nab]c a.c\nxyz{2} xyzz\nKelvin \u212Aelvin\nété ÉTÉ\n\xFF bad\n" +
      std::string(70, '-') + "needle\nfoobar\nbar\nlast";
  for (auto pattern :
       {"colou?r",         "colou?r$", "^$",        "r$",       "xyz{2}",  "xyzq{0,1}z", "[]x]c a",
        "[[:alpha:]]b\\]", "a\\.c",    "(foo)?bar", "foo|last", "kelvin$", "étéé?",      "(?i)color",
        "\\x62ar",         "needle",   "bad",       "\\Abar",   "ne+dle",  "x*",         "\\bbar\\b",
        "[^\\n]ast"}) {
    for (bool ignore_case : {false, true}) {
      auto matcher = testing::must(LineMatcher::compile(pattern, {.ignore_case = ignore_case}));
      auto expected = text::lines(bytes);
      std::erase_if(expected, [&](std::string_view line) { return !matcher.regex().matches(line); });

      std::vector<std::string_view> found;
      // Starting again at line->end keeps `from` at the start of a line, as next requires.
      for (auto line = matcher.next(bytes, 0); line; line = matcher.next(bytes, line->end))
        found.push_back(text::first_line(std::string_view(bytes).substr(line->begin)));
      EXPECT_EQ(found, expected) << pattern << (ignore_case ? ", ignoring case" : "");
    }
  }
}

}  // namespace
}  // namespace zuvo::search
