// The fixed paragraphs of the instructions that the engines share. None ends in a line break.
#pragma once

#include <string>
#include <string_view>

#include "protocol/run_request.h"

namespace zuvo::runs {

// The text of a resource file, without the line break that ends the file.
std::string_view paragraph(std::string_view resource);

std::string_view base_prompt();
std::string_view planning_text();
std::string_view remembering_text();
std::string_view asking_text();
std::string_view processes_text();
std::string_view images_text();

inline constexpr std::string_view open_decisions_text =
    "If an open decision would change the plan, resolve it with ask_user before writing the plan, instead of "
    "listing it as a question inside the plan.";

// Starts with a blank line. Empty unless the run carries out a plan that has a summary.
std::string accepted_plan_section(const protocol::RunRequest& request);

}  // namespace zuvo::runs
