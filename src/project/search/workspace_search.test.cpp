#include "project/search/workspace_search.h"

#include "base/text.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::search {
namespace {

using namespace zuvo::testing;
using protocol::SearchMatch;
using protocol::SearchOptions;
using ::testing::StartsWith;
using Names = std::vector<std::string>;

Names files_found(const TempDir& project, const SearchOptions& options) {
  Names paths;
  for (const auto& file : must(workspace_search_run(project.path(), options)).files)
    paths.push_back(file.path);
  return paths;
}

std::vector<SearchMatch> matches_in(std::string_view content, const SearchOptions& options) {
  auto result = must(workspace_search_run(TempProject().file("a", content).path(), options));
  return result.files.empty() ? std::vector<SearchMatch>() : result.files.front().matches;
}

TEST(WorkspaceSearch, PassesOverWhatIsIgnoredLinkedBinaryOrTooLarge) {
  auto padded = [](std::size_t size) { return "needle" + std::string(size - 6, '\n'); };
  auto project = TempProject().file(".gitignore", "*.log\n").file("sub/.gitignore", "!keep.log\nout/\n");
  for (auto name : {".env", "a.log", "sub/keep.log", "sub/out/x", "out/x", "sub/.git/x", "back\\slash"})
    project.file(name, "needle");
  project.link("link", ".env").file("latin1", "needle caf\xE9");
  project.file("binary", padded(8191) + '\0').file("late-zero", padded(8192) + '\0');
  project.file("largest", padded(2 << 20)).file("too-large", padded((2 << 20) + 1));

  EXPECT_EQ(files_found(project, {.query = "NEEDLE"}),
            (Names{".env", "back\\slash", "largest", "late-zero", "out/x", "sub/keep.log"}));
}

TEST(WorkspaceSearch, CountsCharactersAndCutsPreviews) {
  EXPECT_EQ(matches_in("x\r\n    naïve Ärger ärger\r\n", {.query = "ärger"}),
            (std::vector<SearchMatch>{{2, 11, 5, "naïve Ärger ärger", 6, 5},
                                      {2, 17, 5, "naïve Ärger ärger", 12, 5}}));
  EXPECT_EQ(matches_in("    x", {.query = "  x"}), (std::vector<SearchMatch>{{1, 3, 3, "  x", 0, 3}}));

  auto preview = "…" + std::string(40, 'a') + "match" + std::string(175, 'b') + "…";
  auto line = std::string(100, 'a') + "match" + std::string(195, 'b');
  EXPECT_EQ(matches_in(line, {.query = "match"}), (std::vector<SearchMatch>{{1, 101, 5, preview, 41, 5}}));
  EXPECT_EQ(matches_in(line, {.query = "matchb+", .regex = true}),
            (std::vector<SearchMatch>{{1, 101, 200, preview, 41, 181}}));
}

TEST(WorkspaceSearch, EachOptionChangesWhatMatches) {
  struct Case {
    SearchOptions options;
    std::string_view content;
    Names places;
  };
  const Case cases[] = {
      {{.query = "a.b"}, "axb a.b", {"1:5"}},
      {{.query = "a.b", .regex = true}, "axb a.b", {"1:1", "1:5"}},
      {{.query = "Foo", .case_sensitive = true}, "foo Foo", {"1:5"}},
      {{.query = "foo", .whole_word = true}, "foobar (foo) éfoo fooé foo.x", {"1:9", "1:24"}},
      {{.query = "été", .whole_word = true}, "étés été", {"1:6"}},
      {{.query = "foo|foobar", .whole_word = true, .regex = true}, "foobar", {"1:1"}},
      {{.query = R"(\w+)", .whole_word = true, .regex = true}, "été café", {"1:1", "1:5"}},
      {{.query = "caf.", .whole_word = true, .regex = true}, "cafés café", {"1:7"}},
      {{.query = R"(\p{L}+)", .whole_word = true, .regex = true}, "Москва", {"1:1"}},
      {{.query = "^b$", .regex = true}, "ab\r\nb\r\nb\r", {"2:1"}},
      {{.query = "^$", .regex = true}, "a\n\nb\n", {"2:1"}},
      {{.query = "a\nb"}, "a\nb", {}},
      {{.query = R"(b\n?)", .regex = true}, "a\nb\n", {"2:1"}},
  };
  for (const auto& [options, content, expected] : cases) {
    Names places;
    for (const auto& match : matches_in(content, options))
      places.push_back(fmt::format("{}:{}", match.line, match.column));
    EXPECT_EQ(places, expected) << options.query;
  }
}

TEST(WorkspaceSearch, WholeWordTakesThePreferredWayThatEndsAWordAsBoundariesBeyondAsciiDo) {
  struct Case {
    std::string query;
    std::string_view content;
    Names found;
  };
  const Case cases[] = {
      {"Моск|Москва|Москва-река", "Москва-река", {"Москва"}},
      {"Моск|Москва-река|Москва", "Москва-реками", {"Москва"}},
      {"Моск|Москва-река|Москва", "Москва-река Москвы", {"Москва-река"}},
      {"é|été", "été étés é", {"été", "é"}},
      {"go|golang", "golang go", {"golang", "go"}},
      {"(?:a|b)c|x[|]y|é", "é x|y", {"é", "x|y"}},
      {"(?i)é|été", "ÉTÉ", {"ÉTÉ"}},
      // The order holds inside groups and optional pieces as well.
      {"(?:Моск|Москва|Москва-река)", "Москва-река", {"Москва"}},
      {"Москва(?:-река)?", "Москва-реками", {"Москва"}},
      {"Москва(?:-река)??", "Москва-река", {"Москва"}},
      {"(Моск|Москва)-река|x", "Москва-река", {"Москва-река"}},
      {"(?:ё|ёж)(?:ик)?", "ёжик ёж", {"ёжик", "ёж"}},
      {"(?i)(?:mo|Моск|москва)", "МОСКВАМОСКВА Москва", {"Москва"}},
  };
  for (const auto& [query, content, expected] : cases) {
    auto line = std::string(content);
    Names found;
    SearchOptions options{.query = query, .case_sensitive = true, .whole_word = true, .regex = true};
    for (const auto& match : matches_in(line, options)) {
      auto from = text::first_chars(line, match.column - 1).size();
      found.emplace_back(text::first_chars(std::string_view(line).substr(from), match.length));
    }
    EXPECT_EQ(found, expected) << query;
  }
}

TEST(WorkspaceSearch, PathListsNarrowTheSearchAndSayWhatIsWrongWithThem) {
  auto project = TempProject().file("src/lib/a.ts", "x").file("b/src/lib/c.md", "x").file("d.ts", "x");
  EXPECT_EQ(files_found(project, {.query = "x", .include = " ./src/ ,"}),
            (Names{"b/src/lib/c.md", "src/lib/a.ts"}));
  EXPECT_EQ(files_found(project, {.query = "x", .include = "src/lib"}), Names{"src/lib/a.ts"});
  EXPECT_EQ(files_found(project, {.query = "x", .include = "*.ts", .exclude = "lib"}), Names{"d.ts"});
  EXPECT_EQ(files_found(project, {.query = "", .include = "["}), Names{});

  EXPECT_THAT(workspace_search_run(project.path(), {.query = "x", .include = "*.{ts,tsx}"}),
              FailsWith(StartsWith("“*.{ts” is not a valid pattern: ")));
  EXPECT_THAT(workspace_search_run(project.path(), {.query = "(", .regex = true, .include = "["}),
              FailsWith(StartsWith("That is not a valid regular expression: ")));
}

TEST(WorkspaceSearch, StopsAtItsLimitsWithTheSameAnswerEachTime) {
  TempProject project;
  for (int file = 0; file < 2100; ++file) project.file(fmt::format("{}/{}", file % 30, file), "one xxxxxxx");

  auto by_files = must(workspace_search_run(project.path(), {.query = "one"}));
  EXPECT_THAT(by_files, HasJson(R"({"totalMatches": 2000, "limitHit": true})"));
  EXPECT_TRUE(by_files == must(workspace_search_run(project.path(), {.query = "one"})));

  auto by_matches = must(workspace_search_run(project.path(), {.query = "x"}));
  EXPECT_THAT(by_matches, HasJson(R"({"totalMatches": 10000, "limitHit": true})"));
  EXPECT_EQ(by_matches.files.size(), 1429);
}

}  // namespace
}  // namespace zuvo::search
