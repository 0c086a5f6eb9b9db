/*
 * Renders the live plan and the progress notes as Markdown within byte budgets, for a run's
 * instructions and for the request that summarises a conversation. When something does not fit,
 * whole lines are dropped and a marker line says how many. The plan gives up finished steps first,
 * then its last ones; the notes give up their oldest.
 */
#include "agent/loop/carried_sections.h"

#include <algorithm>

#include "agent/loop/resources.h"
#include "base/text.h"

namespace zuvo::loop {
namespace {

constexpr std::size_t step_chars = 200;
constexpr std::size_t plan_lines_bytes = 3614;
constexpr std::size_t note_lines_bytes = 8000 - 304;

struct PlanLine {
  std::string text;
  bool done;
};

PlanLine plan_line(const protocol::LivePlanStep& step) {
  std::string_view mark = step.status == "active" ? "[~]" : step.status == "done" ? "[x]" : "[ ]";
  return {fmt::format("- {} {}\n", mark, carry_clip_line(step.title, step_chars)), step.status == "done"};
}

std::string not_shown(std::size_t count, std::string_view what) {
  return count == 0 ? "" : fmt::format("- ({} {} not shown)\n", count, what);
}

}  // namespace

// `limit` must be at least 1. A longer line is cut to `limit - 1` characters to leave room for the
// ellipsis: 199 for a limit of 200.
std::string carry_clip_line(std::string_view text, std::size_t limit) {
  auto line = text::collapse_whitespace(text);
  return text::count_chars(line) > limit ? text::truncate_chars(line, limit - 1) : line;
}

std::string carry_live_plan_section(std::span<const protocol::LivePlanStep> steps) {
  if (steps.empty()) return "";
  std::vector<PlanLine> lines;
  std::size_t bytes = 0;
  // The budget counts the step lines only, not the heading or the markers.
  for (const auto& step : steps) bytes += lines.emplace_back(plan_line(step)).text.size();

  std::size_t finished_left_out = 0;
  // Finished steps go from the front, and only until the rest fits. At 3700 bytes a finished line
  // of 100 is dropped, and at 3600 the next one stays. The counters are captured by reference, so
  // the predicate keeps its state even when copied.
  std::erase_if(lines, [&](const PlanLine& line) {
    if (!line.done || bytes <= plan_lines_bytes) return false;
    bytes -= line.text.size();
    ++finished_left_out;
    return true;
  });
  std::size_t later_left_out = 0;
  // If it is still too long, no finished step is left by now. Steps then go from the end, but one
  // remains whatever its size.
  for (; bytes > plan_lines_bytes && lines.size() > 1; lines.pop_back(), ++later_left_out)
    bytes -= lines.back().text.size();

  auto section =
      fmt::format("{}\n{}", resources::live_plan_md, not_shown(finished_left_out, "earlier finished steps"));
  for (const auto& line : lines) section += line.text;
  return section + not_shown(later_left_out, "later steps") + "\n";
}

std::string carry_progress_notes_section(std::span<const std::string> notes) {
  std::string lines;
  std::size_t left_out = 0;
  // Runs from the newest note to the oldest and inserts each at the front, so the text reads
  // oldest first.
  for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
    if (text::is_blank(*note)) continue;
    auto line = fmt::format("- {}\n", text::trim(*note));
    // After one note is left out, all older ones are too, even short ones, so the notes shown have
    // no gap. The newest is kept even when it alone exceeds the budget.
    if (left_out > 0 || (!lines.empty() && lines.size() + line.size() > note_lines_bytes))
      ++left_out;
    else
      lines.insert(0, line);
  }
  if (lines.empty()) return "";
  return fmt::format("{}\n{}{}\n", resources::progress_notes_md, not_shown(left_out, "older notes"), lines);
}

std::string carry_render_sections(const protocol::RunRequest& request) {
  std::string sections = request.live_plan ? carry_live_plan_section(*request.live_plan) : "";
  sections += carry_progress_notes_section(request.progress_notes);
  // A run in Plan mode gets no instruction on how to end its answer.
  if (request.mode != protocol::RunMode::Plan) sections.append(resources::ending_md).append("\n");
  return sections;
}

std::string compaction_summary_prompt(std::span<const protocol::LivePlanStep> steps,
                                      std::span<const std::string> notes) {
  std::string prompt(text::trim_end(resources::summary_structure_md));
  // An empty section leaves out its introduction too, so the model is not told of a plan that is
  // not there.
  if (auto plan = carry_live_plan_section(steps); !plan.empty())
    prompt.append("\n\nThe current plan, to be reproduced in the Live plan section with its statuses:\n")
        .append(text::trim(plan));
  if (auto saved = carry_progress_notes_section(notes); !saved.empty())
    prompt.append("\n\nNotes the agent saved earlier, to be reflected in the sections above:\n")
        .append(text::trim(saved));
  return prompt;
}

}  // namespace zuvo::loop
