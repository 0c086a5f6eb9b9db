/*
 * Compiles a filter definition into regexes and runs the result over a command's output. Output is
 * split into lines and rewritten, and then a rule matching the whole text may answer for it at
 * once. Otherwise lines are dropped, shortened and cut in number, in that order, so the limits
 * count what survived the earlier steps.
 */
#include "agent/compression/filter.h"

#include "base/text.h"

namespace zuvo::compression {
namespace {

using Lines = std::vector<std::string>;

Result<Regex> compile_named(std::string_view what, const std::string& pattern) {
  return with_prefix(fmt::format("invalid {} '{}': ", what, pattern), Regex::compile(pattern));
}

// An empty list gives no set at all. For keep_lines this matters, because apply_filter drops the
// lines that a present set fails to match.
Result<std::optional<RegexSet>> compile_set(std::string_view what, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return std::nullopt;
  return TRY(with_prefix(fmt::format("invalid {}: ", what), RegexSet::compile(patterns)));
}

Lines rewritten_lines(const CompiledFilter& filter, std::string_view output) {
  Lines lines;
  for (auto original : text::lines(output)) {
    // Escapes go first so that the replace patterns see plain text. The rules then chain, a later
    // one working on what an earlier one produced.
    auto line = filter.definition.strip_ansi ? remove_ansi_escapes(original) : std::string(original);
    for (const auto& rule : filter.replace) line = rule.pattern.replace_all(line, rule.replacement);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Patterns run on the joined text and can span lines. The first rule that holds wins, and an
// `unless` match rules out its own rule while later ones are still tried.
std::optional<std::string> verdict_on(const CompiledFilter& filter, const Lines& lines) {
  if (filter.match_output.empty()) return std::nullopt;
  auto whole = text::join(lines, "\n");
  for (const auto& rule : filter.match_output)
    if (rule.pattern.matches(whole) && !(rule.unless && rule.unless->matches(whole))) return rule.message;
  return std::nullopt;
}

// Puts a marker in place of all but the first `head` and the last `tail` lines.
void cut_middle(Lines& lines, std::uint64_t head, std::uint64_t tail, std::string_view verb) {
  // Two comparisons instead of `head + tail`, which could wrap for huge settings. The first also
  // keeps the subtraction from going below zero. Ten lines with head 3 and tail 2 become six, with
  // "... (5 lines omitted)" in the middle.
  if (lines.size() <= head || lines.size() - head <= tail) return;
  auto marker = fmt::format("... ({} lines {})", lines.size() - head - tail, verb);
  auto gap = lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(head),
                         lines.end() - static_cast<std::ptrdiff_t>(tail));
  lines.insert(gap, std::move(marker));
}

}  // namespace

Result<CompiledFilter> compile_filter(std::string name, const FilterDef& definition) {
  if (!definition.strip_lines_matching.empty() && !definition.keep_lines_matching.empty())
    return fail("strip_lines_matching and keep_lines_matching are mutually exclusive");

  auto command = TRY(with_prefix("invalid match_command regex: ", Regex::compile(definition.match_command)));
  CompiledFilter filter{std::move(name), std::move(command), definition};
  for (const auto& rule : definition.replace)
    filter.replace.push_back({TRY(compile_named("replace", rule.pattern)), rule.replacement});
  for (const auto& rule : definition.match_output) {
    filter.match_output.push_back({TRY(compile_named("match_output", rule.pattern)), rule.message});
    // Fills in the entry pushed just above, so this has to stay after the push.
    if (rule.unless)
      filter.match_output.back().unless = TRY(compile_named("match_output unless", *rule.unless));
  }
  filter.strip_lines = TRY(compile_set("strip_lines_matching", definition.strip_lines_matching));
  filter.keep_lines = TRY(compile_set("keep_lines_matching", definition.keep_lines_matching));
  return filter;
}

std::string apply_filter(const CompiledFilter& filter, std::string_view output) {
  auto lines = rewritten_lines(filter, output);
  // Judged before lines are dropped, so a rule can rely on a line that strip_lines would remove.
  // Its message skips the limits and on_empty.
  if (auto message = verdict_on(filter, lines)) return *message;

  std::erase_if(lines, [&](const std::string& line) {
    return (filter.strip_lines && filter.strip_lines->matches(line)) ||
           (filter.keep_lines && !filter.keep_lines->matches(line));
  });
  const auto& limits = filter.definition;
  if (limits.truncate_lines_at)
    for (auto& line : lines) line = truncate_line(line, *limits.truncate_lines_at);
  // A side left unset counts as 0, so tail_lines alone puts the marker first.
  if (limits.head_lines || limits.tail_lines)
    cut_middle(lines, limits.head_lines.value_or(0), limits.tail_lines.value_or(0), "omitted");
  // Counts the earlier marker as a line: 100 lines with head 5 and tail 5 are 11 here, and
  // max_lines 8 then reports 3 truncated.
  if (limits.max_lines) cut_middle(lines, *limits.max_lines, 0, "truncated");

  auto joined = text::join(lines, "\n");
  return text::is_blank(joined) ? limits.on_empty.value_or(joined) : joined;
}

std::string truncate_line(std::string_view line, std::uint64_t limit) {
  if (text::count_chars(line) <= limit) return std::string(line);
  // The minimum keeps a limit below 3 from wrapping around. A limit of 10 leaves 7 characters for
  // the text.
  return text::truncate_chars(line, limit - std::min<std::uint64_t>(limit, 3), "...");
}

std::string remove_ansi_escapes(std::string_view text) {
  static const Regex pattern(R"(\x1b\[[0-9;?]*[a-zA-Z]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\))");
  return pattern.replace_all(text, "");
}

}  // namespace zuvo::compression
