/*
 * Runs the budget and the condensers on generated results, and compares both what the model would
 * see and what lands in the spill folder. The Budget fixture gives each test a temporary root and
 * settings that a test may change before it calls apply. The expected numbers follow from four
 * characters per token and a window of 200,000 tokens, so changing a limit in the code moves them.
 */
#include "agent/pipeline/budget/result_budget.h"

#include <gmock/gmock.h>

#include "agent/pipeline/budget/condense.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "support/json.h"
#include "support/temp_dir.h"

namespace zuvo::pipeline {
namespace {

using namespace ::testing;
using namespace zuvo::testing;

std::string repeat(std::size_t count, const std::function<std::string(std::size_t)>& piece) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece(i);
  return text;
}

std::string log_with_one_error() {
  return repeat(
      200, [](auto i) { return fmt::format("2026-01-02 03:04:05 {} n{}\n", i == 100 ? "ERROR" : "ok", i); });
}

class Budget : public Test {
 protected:
  // Each call builds a new ResultBudget, so no delivered tokens carry over, while the run folder
  // stays the same. The default of 500 tokens allows 2,000 characters.
  json::Value apply(json::Value result, std::uint64_t tokens = 500) {
    return ResultBudget(settings).apply(*tools::make_tool({.output_budget = tokens}, nullptr), "call/1",
                                        result);
  }

  TempDir root;
  BudgetSettings settings{root.path(), "run", 200'000, true};
};

TEST_F(Budget, ShrinksAsToolOutputFillsTheWindow) {
  ResultBudget budget(settings);
  auto tool = tools::make_tool({}, nullptr);
  auto deliver = [&](std::uint64_t tokens) {
    // 7,998 letters and two quotes make 8,000 characters. Every result must come back uncut for
    // the count to grow by exactly 2,000, and `tokens` must be a multiple of 2,000 for the
    // unsigned loop to end.
    json::Value exactly_2000_tokens = json::to_value(std::string(7998, 'x'));
    for (; tokens > 0; tokens -= 2000)
      EXPECT_EQ(budget.apply(*tool, "", exactly_2000_tokens), exactly_2000_tokens);
  };
  EXPECT_EQ(budget.tokens_for(25'000), 10'000u);
  deliver(120'000);
  // 120,000 of 200,000 is 60 percent filled, which leaves 55 percent of the 10,000 cap.
  EXPECT_EQ(budget.tokens_for(25'000), 5500u);
  deliver(100'000);
  // Now 110 percent is filled, and the share stays at its lowest, 25 percent.
  EXPECT_EQ(budget.tokens_for(30'000), 2500u);
  // A tool budget under the floor of 500 is not reduced further.
  EXPECT_EQ(budget.tokens_for(200), 200u);
}

TEST_F(Budget, AnArrayKeepsItsEndsAndPointsAtTheFirstItemLeftOut) {
  json::Array items;
  for (int i = 0; i < 500; ++i) items.emplace_back(json::object({{"item", i}}));

  auto written = json::write(apply(json::object({{"hits", items}})));

  // Captures the last item before the marker and the offset inside it; the end of the pattern
  // demands that the final item was kept.
  auto marker = Regex(R"(\{"item":(\d+)\},"\[… .* offset=(\d+) .*\{"item":499\}\]\}$)").find(written).value();
  auto saved = root.read("run/call_1.txt");
  auto lines = text::lines(saved);
  EXPECT_EQ(lines[0], "=== hits ===");
  // The offset counts lines from 1 and the vector from 0. The line it names must hold the item
  // right after the last one shown.
  EXPECT_EQ(lines[text::parse_number<int>(marker[2]).value() - 1],
            json::write(items[text::parse_number<int>(marker[1]).value() + 1]));
}

TEST_F(Budget, TextsOfOneSizeAreCutInTheOrderOfTheResult) {
  // Ordered by their pointers, "/a b" would come before "/a/x", because a space sorts before a
  // slash. The expected order thus shows that the walk decides between equal sizes.
  std::string text(3000, 'x');
  apply(json::object({{"a", json::object({{"x", text}})}, {"a b", text}}));

  std::vector<std::string_view> sections;
  auto saved = root.read("run/call_1.txt");
  for (auto line : text::lines(saved))
    if (line.starts_with("===")) sections.push_back(line);
  EXPECT_THAT(sections, ElementsAre("=== a.x ===", "=== a b ==="));
}

TEST_F(Budget, AFailureThatIsCutAsAWholeStaysAFailure) {
  // No member is long enough to be cut alone, so the result falls through to the single text.
  json::Object many;
  for (int i = 0; i < 500; ++i) many[fmt::format("key{}", i)] = "value";
  EXPECT_THAT(json::write(apply(many)), StartsWith(R"({"output":)"));
  many["error"] = "it broke";
  EXPECT_THAT(json::write(apply(many)), AllOf(StartsWith(R"({"error":)"), HasSubstr("it broke")));
  // Both calls share one name, and the second gets a file of its own instead of overwriting the
  // first.
  EXPECT_THAT(root.files(), ElementsAre("run/call_1-2.txt", "run/call_1.txt"));
}

TEST_F(Budget, WithoutAWorkspaceNothingIsSavedAndNoCharacterIsSplit) {
  settings.spill_enabled = false;
  auto result = apply(json::object({{"stdout", repeat(5000, [](auto) { return "€"; })}}));

  auto shown = json::View(result)["stdout"].text_or();
  // The JSON around the text takes 13 of the 2,000 bytes. The remaining 1,987 give the head 506
  // bytes and the tail 1,181, or 168 and 393 characters of three bytes. The 4,439 characters left
  // out make 1,110 tokens.
  EXPECT_THAT(shown, HasSubstr("€\n[… 1 lines / ~1110 tokens omitted]\n€"));
  EXPECT_TRUE(utf8::is_valid(shown));
  EXPECT_THAT(root.files(), IsEmpty());
}

TEST_F(Budget, CondensesALogUnlessThatIsSwitchedOff) {
  json::Value result = json::object({{"stdout", log_with_one_error()}});
  EXPECT_THAT(json::write(apply(result, 10'000)),
              AllOf(HasSubstr("routine lines"), HasSubstr("offset=2 limit=200]")));
  EXPECT_EQ(root.read("run/call_1.txt"), "=== stdout (original) ===\n" + log_with_one_error());

  settings.condense = false;
  EXPECT_EQ(apply(result, 10'000), result);
}

TEST_F(Budget, ATextThatWasCutBeforeIsGivenSomeSlack) {
  ResultBudget budget(settings);
  auto is_kept = [&](std::string text) { return budget.shorten("helper", "result", text, 1500) == text; };
  std::string marker = "[… 1 lines / ~2 tokens omitted]";
  auto marked = [&](std::size_t chars) {
    return marker + std::string(chars - text::count_chars(marker), 'x');
  };
  EXPECT_TRUE(is_kept(std::string(6000, 'x')));
  EXPECT_FALSE(is_kept(std::string(6001, 'x')));
  // 1,500 tokens allow 6,000 characters; a marker adds 1,500 and another 300, which makes 7,800.
  EXPECT_TRUE(is_kept(marked(7800)));
  EXPECT_FALSE(is_kept(marked(7801)));
}

TEST(Condense, ADiffKeepsOneLineOfContext) {
  auto diff =
      "diff --git a b\n@@ -1 +1 @@\n+a\n b\n" + repeat(2000, [](auto) { return " c\n"; }) + " d\n-e\n";
  EXPECT_EQ(result_condense(diff),
            "(diff with 1 line of context; hunk headers count the original context)\n"
            "diff --git a b\n@@ -1 +1 @@\n+a\n b\n d\n-e");
}

TEST(Condense, RecordsBecomeATable) {
  auto records =
      R"([{"status": "ok", "name": "42"}, {"status": "ok", "name": "", "id": null})" +
      repeat(200, [](auto i) { return fmt::format(R"(, {{"status": "ok", "name": "n", "id": {}}})", i); });
  // The text "42" and the empty name are quoted, the missing id is an empty cell, and the null is
  // written out.
  EXPECT_THAT(result_condense(records + "]").value(),
              StartsWith("202 JSON records as a table (an empty cell means the key is absent).\n"
                         "Same in every record: {\"status\":\"ok\"}\nname,id\n\"42\",\n\"\",null\nn,0\n"));
  EXPECT_EQ(result_condense(records + ", 1]"), std::nullopt);
}

TEST(Condense, ALogKeepsItsEndsAndWhatFollowsAnError) {
  auto condensed =
      text::replace_all(result_condense(log_with_one_error()).value(), "2026-01-02 03:04:05 ", "");
  // Indexes 5 to 99 and 103 to 179 are dropped, which makes 95 and 77 lines.
  EXPECT_THAT(condensed, HasSubstr("ok n4\n... 95 routine lines\nERROR n100\nok n101\nok n102\n"
                                   "... 77 routine lines\nok n180\n"));
  // 200 stamped lines of 251 fall just short of 80 percent.
  EXPECT_EQ(result_condense(log_with_one_error() + repeat(51, [](auto) { return "no stamp\n"; })),
            std::nullopt);
}

}  // namespace
}  // namespace zuvo::pipeline
