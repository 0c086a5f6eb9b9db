/*
 * Pins down the edge cases of the helpers that read instruction files: front matter and the
 * descriptions drawn from it, bounded reading within a root, home folders, and relative paths.
 * Inputs mostly sit in tables or loops, with the input streamed into the message so that a failure
 * names its case. The file test works on real files and links, and the home test sets environment
 * variables through scoped objects.
 */
#include "project/instructions/front_matter.h"

#include "project/instructions/names.h"
#include "project/instructions/sources.h"
#include "project/instructions/text_file.h"
#include "support/result.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zuvo::instructions {
namespace {

using Fields = decltype(FrontMatter::fields);
using List = std::vector<std::string>;

TEST(FrontMatter, ReadsEveryFormOfValueAndPassesOverTheRest) {
  // The repeated `time` shows that the later line wins and that a value is split off at the first
  // colon, so `10:30` stays whole. The list under `items` goes on across a blank line and a line
  // without a dash.
  auto parsed = frontmatter_parse(
      "---\r\ntime: old\n# note: x\n  indented: x\nno colon\ntime: 10:30\nquoted: 'it''s'\nnone:\n"
      "items:\n  - a\n\n  other\n  - 'b'\n- c\ninline: [a, \"b\", , 'c,d']\n"
      "folded: >-\n  one\n\n  two\nliteral: |\n  one\n\n  two\n---  \r\nbody\r\n");
  // Only an outer pair of quotes is removed: `it''s` keeps its doubled quote. An inline list is
  // cut at each comma, quoted or not, so `'c,d'` becomes `'c` and `d'`, and its blank item is
  // dropped.
  EXPECT_EQ(parsed.fields, (Fields{{"time", "10:30"},
                                   {"quoted", "it''s"},
                                   {"none", List{}},
                                   {"items", List{"a", "b", "c"}},
                                   {"inline", List{"a", "b", "'c", "d'"}},
                                   {"folded", "one two"},
                                   {"literal", "one\n\ntwo"}}));
  EXPECT_EQ(parsed.body, "body\n");
  // The closing line may end the text without a newline.
  EXPECT_EQ(frontmatter_parse("---\na: b\n---").body, "");
}

TEST(FrontMatter, IsAllBodyUnlessTheBlockOpensAndClosesExactly) {
  // Near misses: no closing line, a space after the opening dashes, a byte order mark before them,
  // an indented closing line. Spaces after the closing dashes are allowed, as the test above
  // shows.
  for (auto text :
       {"---\na: b\n", "--- \na: b\n---\n", "\xEF\xBB\xBF---\na: b\n---\n", "---\na: b\n ---\n"}) {
    auto parsed = frontmatter_parse(text);
    EXPECT_EQ(parsed.fields, Fields()) << text;
    EXPECT_EQ(parsed.body, text);
  }
}

TEST(FrontMatter, DescribesBySkillOrCommandLineAndClipsByCharacters) {
  constexpr auto skill = DescriptionLine::FirstWithWords;
  constexpr auto command = DescriptionLine::FirstNotBlank;
  struct Case {
    std::string_view file, skill, command;
  };
  // A lone `#` is passed over for a skill but ends the search for a command, with an empty result.
  // An indented heading keeps its marks. An empty text still counts as a description, while a list
  // does not and lets the body stand in.
  const Case cases[] = {{"\n  \n## Set up\nmore", "Set up", "Set up"},
                        {"#\nDeploy the app", "Deploy the app", ""},
                        {"#\n  ## Set up", "## Set up", ""},
                        {"---\ndescription: ''\n---\nBody", "", ""},
                        {"---\ndescription: [a]\n---\n# Body", "Body", "Body"}};
  for (const Case& test : cases) {
    EXPECT_EQ(listed_description(frontmatter_parse(test.file), skill), test.skill) << test.file;
    EXPECT_EQ(listed_description(frontmatter_parse(test.file), command), test.command) << test.file;
  }

  // Each `é` takes two bytes, so 199 of them and an `x` are 200 characters in 399 bytes and pass
  // whole. One character more, and 199 are kept with the ellipsis as the 200th.
  std::string accents;
  for (int i = 0; i < 199; ++i) accents += "é";
  EXPECT_EQ(listed_description(frontmatter_parse("###\n## " + accents + "x"), skill), accents + "x");
  EXPECT_EQ(listed_description(frontmatter_parse(accents + "xy"), skill), accents + "…");
}

TEST(TextFile, StaysInsideItsRootAndWithinItsLimit) {
  auto project =
      testing::TempProject().file("../project-secrets/key", "k").file("big", std::string(300'000, 'x'));
  // By its text `out/key` lies inside the project; only following the link shows that it does not.
  // `in` is a link too, but its target stays inside, so it is read.
  project.file("bad", "a\xFF").link("in", project / "bad").link("out", "../project-secrets").folder("folder");
  for (auto path : {"out/key", "../project-secrets/key", "folder", "missing"}) {
    EXPECT_FALSE(read_text_file_within(project / path, project.path())) << path;
  }
  // A byte that is not valid UTF-8 is replaced, and the file is still read.
  EXPECT_EQ(read_text_file_within(project / "in", project.path())->text, "a\uFFFD");
  // The text is cut at 256 KiB while `size` keeps the full length, so a caller can tell that
  // something is missing.
  auto big = read_text_file_within(project / "big", project.path());
  EXPECT_EQ(big->text.size(), 262'144u);
  EXPECT_EQ(big->size, 300'000u);
}

TEST(HomeFolders, ComeFromTheVariablesAsTheyAreSet) {
  struct Case {
    std::optional<std::string> home, zuvo_home;
    std::optional<Path> user_home_dir, zuvo_home_dir;
  };
  // An empty ZUVO_HOME counts as unset and falls back to `.zuvo` under HOME. An empty or relative
  // HOME gives no home at all, but ZUVO_HOME works without one.
  const Case cases[] = {{"/u", std::nullopt, "/u", "/u/.zuvo"},
                        {"/u", "", "/u", "/u/.zuvo"},
                        {"/u", "/z", "/u", "/z"},
                        {"", std::nullopt, std::nullopt, std::nullopt},
                        {"relative", "", std::nullopt, std::nullopt},
                        {"", "/z", std::nullopt, "/z"}};
  for (const Case& test : cases) {
    testing::ScopedEnv home("HOME", test.home), zuvo_home("ZUVO_HOME", test.zuvo_home);
    EXPECT_EQ(user_home_dir(), test.user_home_dir) << test.home.value_or("unset");
    EXPECT_EQ(zuvo_home_dir(), test.zuvo_home_dir) << test.home.value_or("unset");
    EXPECT_EQ(instruction_sources_new({}, {}, false).zuvo_home, test.zuvo_home_dir);
  }
  // Unset differs from empty here: an empty HOME, as in the table, has no fallback.
  testing::ScopedEnv unset("HOME", std::nullopt);
  EXPECT_TRUE(user_home_dir());  // the account's
}

TEST(Names, OnlyPlainRelativePathsAreSafe) {
  EXPECT_EQ(safe_relative_path("./a//./b/"), Path("a/b"));
  for (auto path : {"docs/a.md", "docs//a.md", "docs/./a.md", "docs/a.md/."}) {
    EXPECT_EQ(org_safe_relative_path(path), Path("docs/a.md")) << path;
  }
  // A leading `./` is refused here, although safe_relative_path drops it. Dots and doubled slashes
  // further on are dropped by both.
  for (auto path : {"./a", ".", "", "/a", "a/../b", "a\\b", "c:notes.md"}) {
    EXPECT_FALSE(org_safe_relative_path(path)) << path;
  }
  for (auto path : {"", ".", "../a", "a/../b", "/a", "C:a", "C:/a", "a\\b"}) {
    EXPECT_FALSE(safe_relative_path(path)) << path;
  }
}

}  // namespace
}  // namespace zuvo::instructions
