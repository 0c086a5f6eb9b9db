/*
 * Serves the shared prompt paragraphs from resources. `paragraph` returns a view into the text it
 * is given, so that text must outlive the result.
 */
#include "agent/runs/prompt_texts.h"

#include "agent/runs/resources.h"
#include "base/text.h"

namespace zuvo::runs {

std::string_view paragraph(std::string_view resource) {
  return text::trim_end(resource, "\n");
}

std::string_view base_prompt() {
  return paragraph(resources::base_prompt_md);
}

std::string_view planning_text() {
  return paragraph(resources::planning_md);
}

std::string_view remembering_text() {
  return paragraph(resources::remembering_md);
}

std::string_view asking_text() {
  return paragraph(resources::asking_md);
}

std::string_view processes_text() {
  return paragraph(resources::processes_md);
}

std::string_view images_text() {
  return paragraph(resources::images_md);
}

// The template is a resource, so its placeholders are checked only when it is formatted: an
// unknown name makes fmt throw, and literal braces in it must be doubled.
std::string accepted_plan_section(const protocol::RunRequest& request) {
  const auto& plan = request.plan_context;
  if (!plan || text::is_blank(plan->summary)) return "";
  return "\n\n" + fmt::format(fmt::runtime(paragraph(resources::accepted_plan_md)),
                              fmt::arg("plan_id", plan->plan_id), fmt::arg("step_id", plan->step_id),
                              fmt::arg("summary", text::trim(plan->summary)));
}

}  // namespace zuvo::runs
