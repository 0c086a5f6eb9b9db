// What must reach the model in every run, however much of the conversation was compacted away: the live
// plan and the progress notes, as Markdown. Each section is empty when it has nothing to show.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "protocol/run_request.h"

namespace zuvo::loop {

std::string carry_live_plan_section(std::span<const protocol::LivePlanStep> steps);
std::string carry_progress_notes_section(std::span<const std::string> notes);

// Both sections, and how to end an answer. Every engine appends this to its instructions.
std::string carry_render_sections(const protocol::RunRequest& request);

// On one line, and at most `limit` characters with the ellipsis.
std::string carry_clip_line(std::string_view text, std::size_t limit);

// The additional instruction for a summary, which makes it keep the plan and the notes.
std::string compaction_summary_prompt(std::span<const protocol::LivePlanStep> steps,
                                      std::span<const std::string> notes);

}  // namespace zuvo::loop
