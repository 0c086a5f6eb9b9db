#include "agent/tools/core_tools.h"

#include "agent/tools/browser/browser_tools.h"
#include "agent/tools/commands/run_command.h"
#include "agent/tools/commands/run_tests.h"
#include "agent/tools/conversation/plan_and_notes.h"
#include "agent/tools/conversation/use_skill.h"
#include "agent/tools/files/change_file.h"
#include "agent/tools/files/read_file.h"
#include "agent/tools/resources.h"
#include "agent/tools/search/find_paths.h"
#include "agent/tools/search/grep.h"
#include "agent/tools/search/index_tools.h"

namespace zuvo::tools {

ToolSet tools_core_set(const std::shared_ptr<ToolServices>& services) {
  ToolSet tools;
  tools.add(resources::read_file_json, read_file);
  tools.add(resources::list_dir_json, list_dir);
  tools.add(resources::glob_json, glob);
  tools.add(resources::grep_json, grep);
  tools.add(resources::repo_map_json,
            [services](const ToolCall& call) { return repo_map(call, services->indexes); });
  tools.add(resources::symbol_search_json,
            [services](const ToolCall& call) { return symbol_search(call, services->indexes); });
  tools.add(resources::write_file_json, write_file);
  tools.add(resources::edit_file_json, edit_file, edit_file_preview);
  tools.add(resources::run_command_json,
            [services](const ToolCall& call) { return run_command(call, services->approved_commands); });
  tools.add(resources::run_tests_json,
            [services](const ToolCall& call) { return run_tests(call, services->approved_commands); });
  tools.add(resources::update_plan_json, update_plan);
  tools.add(resources::progress_note_json, progress_note);
  browser_tools_register(tools, services->browsers.builtin_browser_host());
  return tools;
}

ToolSet tools_core_set_with_skill(const std::shared_ptr<ToolServices>& services,
                                  std::vector<protocol::SkillMeta> skills) {
  auto tools = tools_core_set(services);
  if (!skills.empty())
    tools.add(resources::use_skill_json,
              [skills = std::move(skills)](const ToolCall& call) { return use_skill(call, skills); });
  return tools;
}

}  // namespace zuvo::tools
