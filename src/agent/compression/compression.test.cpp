/*
 * Pins down the compression rules by exact output, from whole tool calls down to single filters.
 * The first tests go through compress_tool_output and the line cap; the later ones use the
 * built-in filters, or rule texts written in place that are parsed, compiled and applied. Most are
 * tables of input and expected output, and the failing row's input is printed with the failure.
 * Changing a marker's wording or a built-in filter's name breaks them.
 */
#include "agent/compression/builtin_filters.h"
#include "agent/compression/compress.h"
#include "agent/compression/filter.h"
#include "agent/compression/line_cap.h"
#include "support/result.h"

namespace zuvo::compression {
namespace {

using enum CompressionLevel;
using testing::FailsWith;
using ::testing::HasSubstr;

// The mixed-case tool name makes each call check as well that names are lowered before the lookup.
// The language follows from the path's extension.
std::string read_file(std::string_view path, std::string_view content, CompressionLevel level) {
  return compress_tool_output("Read_File", json::object({{"path", path}}), content, level).text;
}

TEST(Compression, LeavesOutputAloneWhenOffOrForOtherTools) {
  // Holds a colour, a carriage return and trailing blank lines, so a single changed byte shows.
  // The same bytes come back whole at Off and for an unlisted tool, and as "red" for a shell.
  std::string_view output = "\x1b[31mred\x1b[0m\r\n\n\n";
  auto arguments = json::object({{"command", "git log"}});
  EXPECT_EQ(compress_tool_output("bash", arguments, output, Off).text, output);
  EXPECT_EQ(compress_tool_output("run_command", arguments, output, Minimal).text, output);
  EXPECT_EQ(compress_tool_output("bash", arguments, output, Minimal).text, "red");
  // JSON has no line marker, so even the aggressive level keeps the text that looks like a
  // comment, the blank lines and the trailing spaces.
  EXPECT_EQ(read_file("a.json", "{ // kept\n\n\n\n}  ", Aggressive), "{ // kept\n\n\n\n}  ");
}

TEST(Compression, AnsiStrippingTakesColoursAndTitlesButNoOtherEscapes) {
  // The literal is split after \x07 because a hex escape takes in all hex digits that follow, and
  // the `b` would become part of it. A title may end in BEL or in ESC and a backslash; one that
  // never ends stays. The last row shows a single pass: removing the inner escape forms a new one,
  // which is left.
  for (auto [given, left] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"\x1b[?25l\x1b[2K\x1b[1;32mok", "ok"},
           {"a\x1b]0;title\nline\x07"
            "b\x1b]2;t\x1b\\c",
            "abc"},
           {"\x1b]0;never ended", "\x1b]0;never ended"},
           {"\x1b[3~\x1b(B\x1b[>1m\r\b", "\x1b[3~\x1b(B\x1b[>1m\r\b"},
           {"\x1b\x1b[1m[0m", "\x1b[0m"},
       })
    EXPECT_EQ(remove_ansi_escapes(given), left) << given;
}

TEST(Compression, AGlobInCodeOpensNoComment) {
  EXPECT_EQ(read_file("a.rs", "/* gone\n*/\n/// doc\nlet a = \"src/*\";\n// gone\n\n  \n\nrun();\n", Minimal),
            "/// doc\nlet a = \"src/*\";\n\nrun();");
}

TEST(Compression, TheSkeletonKeepsImportsAndSignatures) {
  // The blank line between the import and the function is dropped as well: the skeleton has no
  // branch that keeps it.
  EXPECT_EQ(
      read_file("a.rs", "use a::b;\n\npub fn go() {\n  one();\n  two();\n}\nconst N: u8 = 1;\n", Aggressive),
      "use a::b;\npub fn go() {\n    // ... implementation\nconst N: u8 = 1;");
}

TEST(Compression, AGapMarkerCountsItsOwnGap) {
  EXPECT_EQ(truncate_structured("1\n2\n3\n4\n5\nfn a\n7\n8\n", 6),
            "1\n2\n3\n    // ... 2 lines omitted\nfn a\n// ... 4 more lines (total: 8)");
}

// The declaration survives budgets of 1 and 0 alike. With a single line nothing is left out, so no
// marker follows.
TEST(Compression, ATinyBudgetStillKeepsALeadingDeclaration) {
  EXPECT_EQ(truncate_structured("fn a\nb\nc\n", 1), "fn a\n// ... 2 more lines (total: 3)");
  EXPECT_EQ(truncate_structured("fn a\nb\n", 0), "fn a\n// ... 1 more lines (total: 2)");
  EXPECT_EQ(truncate_structured("fn a() {}", 0), "fn a() {}");
}

TEST(Filters, AllLoadAndTheFirstMatchWins) {
  // load_filters only logs what it cannot read, so this count is what catches a built-in rule that
  // stopped loading. It changes with each filter added or removed.
  EXPECT_EQ(builtin_filters().size(), 15);
  // Names order the filters within a file, so the `zz-` ones come last and take what the specific
  // ones leave: "npm ci" goes to npm-install, "npm init" to zz-npm-generic. "gitk" shows that the
  // git patterns want a whole word, and the leading blanks that commands are trimmed.
  for (const auto& [command, filter] : std::map<std::string, std::string>{{"  git log --stat", "git-log"},
                                                                          {"git push", "zz-git-generic"},
                                                                          {"gitk", "generic-catchall"},
                                                                          {"npm init", "zz-npm-generic"},
                                                                          {"npm ci", "npm-install"},
                                                                          {"", "generic-catchall"}})
    EXPECT_EQ(apply_rule_filters(command, "x", Minimal).filter, filter) << command;
}

TEST(Filters, ApplyTheirStepsInOrder) {
  struct Case {
    std::string_view rules, output, filtered;
  };
  // Each row depends on the order of steps. In the second, the tail leaves a marker, b and c, and
  // the limit of 2 then cuts c. In the third, "12ms" becomes "12 ms" before the keep pattern looks
  // for ' ms$'; the other way round nothing would be left. In the sixth, `unless` blocks the
  // message, the stripping empties the text, and on_empty fills in.
  for (auto [rules, output, filtered] : std::initializer_list<Case>{
           {"head_lines = 1\ntail_lines = 1", "a\r\nb\nc\nd\n", "a\n... (2 lines omitted)\nd"},
           {"tail_lines = 2\nmax_lines = 2", "a\nb\nc", "... (1 lines omitted)\nb\n... (1 lines truncated)"},
           {"replace = [['(\\d+)ms', '${1} ms']]\nkeep_lines_matching = [' ms$']", "a\n12ms", "12 ms"},
           {"truncate_lines_at = 4", "éééé\nééééé", "éééé\né..."},
           {"match_output = [{pattern = 'ok', message = 'fine', unless = 'bad'}]", "ok", "fine"},
           {"match_output = [['ok', 'fine', 'bad']]\nstrip_lines_matching = ['.']\non_empty = 'none'",
            "ok bad", "none"},
           {"strip_lines_matching = ['^(?P<n>a)$', '^(?P<n>b)$', '\\bcat\\b']", "a\nb\ncat\nbobcat",
            "bobcat"},
           {"keep_lines_matching = ['\\Qa+', 'c$']", "a+\nb\nc", "a+\nc"},
       }) {
    // The rules go in as an argument, so their own braces, as in '${1} ms', are not read as format
    // fields. The empty match_command plays no part, since apply_filter is called directly.
    auto file = testing::must(
        parse_rule_file(fmt::format("schema_version = 1\n[filters.f]\nmatch_command = ''\n{}", rules), "t"));
    EXPECT_EQ(apply_filter(testing::must(compile_filter("f", file.filters["f"])), output), filtered) << rules;
  }
}

TEST(RuleFile, OneBadValueRefusesTheFile) {
  // A wrong version, a repeated key, an unknown field, a negative limit and a missing field each
  // fail the parse as a whole. The reasons are matched as substrings, so a message may say more
  // around them.
  for (const auto& [text, reason] : std::map<std::string, std::string>{
           {"", "TOML parse error in t: missing field `schema_version`"},
           {"schema_version = 2", "unsupported schema_version 2 in t (expected 1)"},
           {"schema_version = 1\nschema_version = 1", "TOML parse error at line 2"},
           {"schema_version = 1\nfilters.f = {match_command = '', max_line = 1}",
            "unknown field `max_line`, expected one of `description`, "},
           {"schema_version = 1\nfilters.f = {match_command = '', max_lines = -1}",
            "invalid value: integer `-1`, expected u64\nin `filters.f.max_lines`"},
           {"schema_version = 1\nfilters.f = {match_command = '', replace = [{pattern = 'a'}]}",
            "missing field `replacement`\nin `filters.f.replace`"},
           {"schema_version = 1\nfilters.f = ['d', 'c']",
            "invalid length 7, expected struct FilterDef with 12 elements"},
           {"schema_version = 1\n[[filters]]", "invalid type: sequence, expected a map\nin `filters`"},
       })
    EXPECT_THAT(parse_rule_file(text, "t"), FailsWith(HasSubstr(reason))) << text;
}

TEST(RuleFile, ABadPatternCostsOnlyItsFilter) {
  // One filter fails on its command pattern and another on the second of its line patterns, which
  // shows that each pattern is compiled at load time and not at first use.
  RuleSource file{"t",
                  "schema_version = 1\nfilters.bad.match_command = '('\nfilters.good.match_command = 'a'\n"
                  "filters.bad-line.match_command = 'a'\nfilters.bad-line.keep_lines_matching = ['a', ')']"};
  // The pointer and the count make a span of one file. ElementsAre wants exactly the listed
  // elements, so it also proves that neither bad filter got in.
  EXPECT_THAT(load_filters({&file, 1}),
              ::testing::ElementsAre(::testing::Field(&CompiledFilter::name, "good")));
}

}  // namespace
}  // namespace zuvo::compression
