/*
 * Adds the rules for a file to the result of the tool that read or wrote it. attach finds the
 * matching rules, drops those whose id is already in sent_, and puts the rest into the result
 * under "path_rules".
 */
#include "agent/pipeline/path_rules.h"

#include "agent/pipeline/tool_result.h"
#include "agent/policy/tool_arguments.h"
#include "base/text.h"
#include "project/instructions/rules/path_rules.h"

namespace zuvo::pipeline {

PathRules::PathRules(const protocol::RunRequest& request, Workspace workspace)
    : workspace_(std::move(workspace)) {
  if (request.instructions) rules_ = request.instructions->scoped_rules;
}

void PathRules::attach(std::string_view tool_name, json::View arguments, json::Value& result) {
  if (!workspace_ || !text::is_one_of(tool_name, {"read_file", "edit_file", "write_file"})) return;
  auto path = policy::tool_arg_path(arguments);
  // Has to come before the ids are recorded: a rule marked as sent with a result that cannot carry
  // it would not be offered again.
  if (!path || !result.is_object() || is_error_result(result)) return;

  auto rules = instructions::rules_matching_path(rules_, workspace_->root, !workspace_->read_only, *path);
  {
    std::lock_guard lock(mutex_);
    // insert() tells whether the id was new, so checking and marking are one step, and two threads
    // cannot both send a rule.
    std::erase_if(rules, [&](const auto& rule) { return !sent_.insert(rule.id).second; });
  }
  if (!rules.empty()) result.get_object()["path_rules"] = instructions::path_rules_render(*path, rules);
}

}  // namespace zuvo::pipeline
