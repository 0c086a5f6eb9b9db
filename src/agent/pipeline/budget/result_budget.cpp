/*
 * Fits each tool result into a token budget that shrinks as earlier results fill the context
 * window. ResultBudget::apply condenses the streams of built-in tools, then cuts long members, and
 * as a last resort turns the whole result into one shortened text. What it finally returns is
 * added to delivered_tokens_, which tokens_for reads for the next result. Cut content goes to one
 * spill file per call, named after the call.
 */
#include "agent/pipeline/budget/result_budget.h"

#include <algorithm>

#include "agent/pipeline/budget/omission.h"
#include "agent/pipeline/budget/shrink.h"
#include "agent/pipeline/tool_result.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/folder.h"
#include "os/user_folders.h"

namespace zuvo::pipeline {
namespace {

constexpr auto spill_lifetime = 24h;
constexpr std::size_t max_stem_chars = 80;

// The share of its budget that a result gets, by how much of the window tool output has taken. In percent.
std::uint64_t share_when_filled(std::uint64_t filled) {
  if (filled <= 30) return 100;
  // Falls in a straight line between the two ends: 100 at 30 percent filled, 55 at 60 and 25 at
  // 80. The early return above keeps the subtraction from going below zero.
  return filled >= 80 ? 25 : 100 - (3 * filled - 90) / 2;
}

// Something that was cut before is not cut again unless it is clearly too long.
bool fits(std::string_view text, std::uint64_t tokens, bool trust_markers) {
  auto chars = text::count_chars(text);
  auto budget = tokens * chars_per_token;
  return chars <= budget ||
         (trust_markers && chars <= budget + tokens + marker_allowance && has_omission_marker(text));
}

// The whole result as one shortened text. A failure stays a failure.
json::Value as_one_text(const json::Value& result, const std::string& written, std::uint64_t size,
                        SpillWriter& spill) {
  auto shortened = omit_middle(written, size, spill, "result").value_or(written);
  return json::object({{is_error_result(result) ? "error" : "output", shortened}});
}

}  // namespace

Path default_spill_root() {
  return os::system_temporary_folder() / "zuvo-spill";
}

Path spill_root_prepare(const Path& data_folder) {
  Path root = data_folder / "spill";
  os::prune_folders_older_than(root, spill_lifetime);
  return root;
}

std::string spill_file_stem(std::string_view call_name) {
  std::string stem;
  // Separators and dots become underscores too, so the stem is a single path component: "call/1"
  // gives "call_1".
  for (char32_t character : text::chars(text::first_chars(call_name, max_stem_chars)))
    utf8::append(stem, text::is_ascii_alphanumeric(character) || character == '-' ? character : U'_');
  return stem.empty() ? "call" : stem;
}

ResultBudget::ResultBudget(const BudgetSettings& settings)
    : spill_folder_(settings.spill_enabled ? std::optional(settings.spill_root / settings.run_id)
                                           : std::nullopt),
      context_window_(std::max<std::uint64_t>(1, settings.context_window)),
      condense_(settings.condense) {
  os::prune_folders_older_than(settings.spill_root, spill_lifetime);
}

json::Value ResultBudget::apply(const tools::Tool& tool, std::string_view call_name, json::Value result) {
  const auto tokens = tokens_for(tool.spec().output_budget);
  const auto size = tokens * chars_per_token;
  const bool own_tool = tool.mcp_source() == nullptr;
  SpillWriter spill(spill_target(call_name));

  // Condensing comes before the budget check, so it also applies to output that would have fit. It
  // needs a spill folder, since the original must stay readable.
  if (own_tool && condense_ && spill_folder_) condense_streams(result, spill);
  auto written = json::write(result);
  // A marker in the output of an MCP tool earns no slack.
  if (!fits(written, tokens, own_tool)) {
    bool was_cut = cut_long_members(result, written.size(), size, spill);
    if (was_cut) written = json::write(result);
    // The members may overshoot by a quarter, as size is four times tokens: with 500 tokens, 2,000
    // characters are the goal and 2,500 the limit. Past that, the already shortened JSON is cut as
    // one text.
    if (!was_cut || text::count_chars(written) > size + tokens) {
      result = as_one_text(result, written, size, spill);
      written = json::write(result);
    }
  }
  delivered_tokens_ += tokens_in(text::count_chars(written));
  return result;
}

std::string ResultBudget::shorten(std::string_view file_name, std::string_view section, std::string text,
                                  std::uint64_t tokens) const {
  if (fits(text, tokens, true)) return text;
  SpillWriter spill(spill_target(file_name));
  return omit_middle(text, tokens * chars_per_token, spill, section).value_or(text);
}

std::uint64_t ResultBudget::tokens_for(std::uint64_t tool_budget) const {
  constexpr std::uint64_t min_cap = 2000;
  constexpr std::uint64_t floor = 500;
  // A window of 200,000 gives a cap of 10,000 tokens; windows below 40,000 get 2,000.
  auto cap = std::max(min_cap, context_window_ * 5 / 100);
  auto base = tool_budget != 0 ? std::min(tool_budget, cap) : cap;
  auto share = share_when_filled(delivered_tokens_ * 100 / context_window_);
  // The share cannot push a result below 500 tokens, or below the tool's own budget where that is
  // smaller.
  return std::max(std::min(base, floor), base * share / 100);
}

std::string ResultBudget::unnamed_call() {
  return fmt::format("call-{}", ++unnamed_calls_);
}

std::optional<sandbox::SpillTarget> ResultBudget::spill_target(std::string_view call_name) const {
  if (!spill_folder_) return std::nullopt;
  return sandbox::SpillTarget{*spill_folder_, spill_file_stem(call_name)};
}

}  // namespace zuvo::pipeline
