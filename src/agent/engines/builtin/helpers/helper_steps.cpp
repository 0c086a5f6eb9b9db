/*
 * Records a helper's tool calls as steps and sends each kept step out twice, once when it starts
 * and once when it ends. The same steps later feed two texts: wrapup_prompt() gives the newest
 * ones to a last turn of the model, and summary() lists the oldest ones when no answer came. Calls
 * past the limit are counted but not kept. Arguments and outputs are shortened on the way in, and
 * outputs again for each text.
 */
#include "agent/engines/builtin/helpers/helper_steps.h"

#include <algorithm>

#include "agent/runs/saturating.h"
#include "agent/tools/arguments.h"
#include "base/text.h"

namespace zuvo::builtin {
namespace {

constexpr std::size_t max_steps_kept = 60;
constexpr std::size_t max_summary_chars = 199;
constexpr std::size_t max_preview_bytes = 2048;
constexpr std::size_t max_wrapup_bytes = 30'000;
constexpr std::size_t wrapup_output_chars = 1200;
constexpr std::size_t max_steps_listed = 24;
constexpr std::size_t listed_output_chars = 360;

// The first of these arguments that has a text.
std::string argument(json::View input, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (auto value = tools::trimmed_text(input[key]); !value.empty()) return value;
  return "";
}

std::string detail(std::string_view before, const std::string& value, std::string_view after = "") {
  return value.empty() ? "" : fmt::format("{}{}{}", before, value, after);
}

// With no offset, a limit of 40 gives ":1-40"; with no limit, an offset of 10 gives the open range
// ":10-".
std::string line_range(json::View input) {
  auto offset = input["offset"].u64();
  auto last = input["limit"].u64();
  if (!offset) return last ? fmt::format(":1-{}", *last) : "";
  if (!last) return fmt::format(":{}-", *offset);
  runs::add_saturating(*last, *offset);
  return fmt::format(":{}-{}", *offset, *last);
}

std::string describe_arguments(std::string_view tool, json::View input) {
  auto searched = argument(input, {"pattern"}) + detail("  in ", argument(input, {"path"}));
  if (tool == "grep") return searched + detail("  (", argument(input, {"glob"}), ")");
  if (tool == "glob") return searched;
  if (tool == "read_file") return argument(input, {"file_path", "path"}) + line_range(input);
  // The focus may be one text or a list of texts, which is joined.
  if (tool == "repo_map") return input["focus"].text_or(text::join(input["focus"].strings(), ", "));
  if (tool == "symbol_search")
    return argument(input, {"name", "query"}) + detail("  (", argument(input, {"kind"}), ")");
  if (tool == "list_dir") {
    auto folder = argument(input, {"path", "dir"});
    return folder.empty() ? "." : folder;
  }
  for (const auto& [key, value] : input.members())
    if (value.text()) return value.text_or();
  return "";
}

// The ellipsis counts towards the limit: it takes 3 bytes in UTF-8, so 2045 bytes of output
// remain.
std::string preview_of(const std::string& output) {
  constexpr std::string_view ellipsis = "…";
  if (output.size() <= max_preview_bytes) return output;
  return fmt::format("{}{}", text::first_bytes(output, max_preview_bytes - ellipsis.size()), ellipsis);
}

std::string step_text(const protocol::SubagentStep& step, std::size_t output_chars) {
  return fmt::format("{} {}{}\n{}\n", step.tool, step.args_summary, step.status == "error" ? " (error)" : "",
                     text::truncate_chars(step.result_preview.value_or(""), output_chars));
}

}  // namespace

std::string tool_args_summary(std::string_view tool, json::View input) {
  auto summary = describe_arguments(tool, input);
  // Each line break or tab becomes one space, which keeps a pattern or command of several lines on
  // a single line of the card.
  std::ranges::replace_if(
      summary, [](char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }, ' ');
  return text::truncate_chars(summary, max_summary_chars);
}

void HelperSteps::on_event(const loop::EngineEvent& event) {
  if (const auto* call = std::get_if<loop::event::ToolCallStart>(&event)) start(*call);
  if (const auto* call = std::get_if<loop::event::ToolCallEnd>(&event)) end(*call);
}

// The count goes up before the limit is checked, so `calls_` is the true total, which empty() and
// summary() rely on, while `steps_` stops at 60.
void HelperSteps::start(const loop::event::ToolCallStart& call) {
  if (++calls_ > max_steps_kept) return;
  steps_.push_back({.run_id = run_id_,
                    .subagent_id = helper_id_,
                    .step_id = call.id,
                    .tool = call.name,
                    .args_summary = tool_args_summary(call.name, call.input),
                    .status = "running",
                    .started_at = unix_millis()});
  events_.send(steps_.back());
}

// The engine ends its calls in the order in which it started them.
void HelperSteps::end(const loop::event::ToolCallEnd& call) {
  // Matches ends to starts by position and not by id. Calls that were not kept started after all
  // the kept ones, so their ends arrive when `calls_ended_` has already reached the size, and are
  // ignored.
  if (calls_ended_ >= steps_.size()) return;
  auto& step = steps_[calls_ended_++];
  step.status = call.is_error ? "error" : "ok";
  step.result_preview = preview_of(call.content);
  step.ended_at = unix_millis();
  events_.send(step);
}

// Walks back from the newest step and puts each entry in front, so the text still reads from old
// to new. Entries keep their own numbers: if the last 20 of 60 fit, they run from [41] to [60].
std::string HelperSteps::wrapup_prompt(std::string_view question, std::string_view instruction) const {
  std::string entries;
  for (std::size_t position = steps_.size(); position > 0; --position) {
    auto entry = fmt::format("[{}] {}\n", position, step_text(steps_[position - 1], wrapup_output_chars));
    // Stops at the first entry that is too big instead of trying older ones, which leaves no gap
    // in the steps shown.
    if (entries.size() + entry.size() > max_wrapup_bytes) break;
    entries.insert(0, entry);
  }
  return fmt::format(
      "Question: {}\n\nWhat you looked at so far (tool calls and their output, possibly shortened):\n\n{}{}",
      question, entries, instruction);
}

std::string HelperSteps::summary(std::string_view what_happened) const {
  auto summary =
      fmt::format("The helper {}. This is what it looked at, from its own tool calls:\n", what_happened);
  auto listed = std::min(steps_.size(), max_steps_listed);
  for (std::size_t i = 0; i < listed; ++i)
    summary += fmt::format("\n{}. {}", i + 1, step_text(steps_[i], listed_output_chars));
  // Measured against all calls, not just the kept ones: after 70 calls, 24 are listed and 46 are
  // reported as more.
  if (calls_ > listed) summary += fmt::format("\n… and {} more tool call(s) not listed.\n", calls_ - listed);
  return summary;
}

}  // namespace zuvo::builtin
