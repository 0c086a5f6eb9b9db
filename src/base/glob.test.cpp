/*
 * Checks globs through their public interface with tables of patterns. expect_matches compiles
 * each pattern and tries texts that must match and texts that must not, once for each of two
 * syntaxes. Separate tests cover the wording of errors and a pattern that is costly for a
 * backtracking matcher.
 */
#include "base/glob.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

struct Case {
  std::string pattern;
  std::vector<std::string> matching;
  std::vector<std::string> others;
};

void expect_matches(GlobSyntax syntax, const std::vector<Case>& cases) {
  for (const auto& [pattern, matching, others] : cases) {
    auto glob = Glob::compile(pattern, syntax);
    // Leaves this function on failure, so the remaining rows of the table are not tried.
    ASSERT_TRUE(glob) << glob.error().message;
    for (const auto& text : matching) EXPECT_TRUE(glob->matches(text)) << pattern << " on " << text;
    for (const auto& text : others) EXPECT_FALSE(glob->matches(text)) << pattern << " on " << text;
  }
}

// The row `foo{,.txt}` pins down that an empty alternative is dropped when it has company, so
// "foo" alone does not match. The text with "\xFF" is split into two literals because the "c"
// after it would otherwise be read as another hex digit.
TEST(Glob, MatchesWholePathsAndLetsWildcardsCrossFolders) {
  expect_matches(GlobSyntax::Standard,
                 {
                     {"", {""}, {"a"}},
                     {"*.rs", {"main.rs", "src/fs/main.rs", ".rs"}, {"main.RS", "main.rs.bak"}},
                     {"ab*ba", {"abba", "ab/ba"}, {"aba"}},
                     {"**", {"a", "a/b"}, {}},
                     {"**/x", {"x", "a/b/x"}, {"ax"}},
                     {"a/**", {"a/b", "a/b/c"}, {"a", "ab/c"}},
                     {"a/**/**/b", {"a/b", "a/x/y/b"}, {"a/xb"}},
                     {"a?c",
                      {"a/c", "aéc",
                       "a\xFF"
                       "c"},
                      {"ac", "abbc"}},
                     {"*??", {"éé"}, {"é"}},
                     {"[]a-cé-]", {"]", "b", "é", "-"}, {"d"}},
                     {"[!a]x[^b]", {"bxa"}, {"axa", "bxb"}},
                     {"*.{ts,tsx}", {"a.ts", "b/a.tsx"}, {"a.t"}},
                     {"foo{,.txt}", {"foo.txt"}, {"foo"}},
                     {"{**/a,b/**}", {"x/a", "b/x"}, {"xa"}},
                     {"a\\*", {"a\\", "a\\b"}, {"a*"}},
                 });
}

// Here `*` and `[!x]` stop at "/", `**` inside a component acts as a single `*`, a backslash
// escapes, and braces are plain characters.
TEST(Glob, ReadsIgnorePatternsAsGitDoes) {
  expect_matches(GlobSyntax::Git, {
                                      {"a/*.c", {"a/b.c"}, {"a/b/c.c"}},
                                      {"a[!x]b", {"a-b"}, {"a/b"}},
                                      {"a**b", {"axb"}, {"a/b"}},
                                      {"\\*{a,b}", {"*{a,b}"}, {"*a"}},
                                      {"[[:digit:]x]", {"7", "x"}, {"d"}},
                                  });
}

// The reasons come from the parser and the text before them from Glob::compile. In `[]` the
// bracket counts as a member, which is why the class is reported as unclosed.
TEST(Glob, NamesTheFaultOfABadPattern) {
  const std::pair<std::string, std::string> cases[] = {
      {"a**", "invalid use of **; must be one path component"},
      {"a/**b", "invalid use of **; must be one path component"},
      {"[a-", "unclosed character class; missing ']'"},
      {"[]", "unclosed character class; missing ']'"},
      {"[z-a]", "invalid range; 'z' > 'a'"},
      {"a}", "unopened alternate group; missing '{' (maybe escape '}' with '[}]'?)"},
      {"{a,b", "unclosed alternate group; missing '}' (maybe escape '{' with '[{]'?)"},
      {"{a,{b}}", "nested alternate groups are not allowed"},
  };
  for (const auto& [pattern, reason] : cases) {
    auto glob = Glob::compile(pattern);
    ASSERT_FALSE(glob) << pattern;
    EXPECT_EQ(glob.error().message, "error parsing glob '" + pattern + "': " + reason);
  }
}

TEST(Glob, FinishesOnAPatternBuiltToBacktrack) {
  std::string pattern;
  for (int i = 0; i < 60; ++i) pattern += "*{a,aa}";
  // The end is written `[b]` because a plain "b" would become the literal suffix, and the text
  // would be refused before any token was walked. As it stands, all 60 runs and groups are carried
  // over 300 characters before the match fails.
  EXPECT_FALSE(Glob::compile(pattern + "[b]")->matches(std::string(300, 'a')));
}

}  // namespace
}  // namespace zuvo
