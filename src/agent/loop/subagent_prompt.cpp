/*
 * Builds the prompt from sections joined by blank lines, in a fixed order: role, task, context,
 * workspace path, closing text.
 */
#include "agent/loop/subagent_prompt.h"

#include <vector>

#include "agent/loop/resources.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::loop {

std::string subagent_task_prompt(const SubagentTask& task) {
  std::vector<std::string> sections{"You are a focused subagent working on a specific delegated task.",
                                    "YOUR TASK:\n" + task.task};
  if (!text::is_blank(task.context)) sections.push_back("CONTEXT:\n" + task.context);
  // The native path need not be valid UTF-8, hence the lossy conversion. Blankness is tested on
  // the converted text, the same text that goes into the prompt.
  if (auto path = utf8::lossy(task.workspace_path.native()); !text::is_blank(path))
    sections.push_back("WORKSPACE PATH:\n" + path +
                       "\nUse this exact path for local repository/workdir operations unless the task "
                       "explicitly says otherwise.");
  sections.emplace_back(text::trim_end(resources::subagent_closing_md));
  return text::join(sections, "\n\n");
}

}  // namespace zuvo::loop
