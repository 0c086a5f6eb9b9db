// Lets the model propose a lasting rule for the project. Nothing is saved here: the user decides that.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

// One for each run, which it allows three proposals. `existing_rules` are the texts that the run loaded.
SharedTool remember_tool(std::vector<std::string> existing_rules);

struct ProposedRule {
  std::string text;
  std::string scope = "project";
  std::string target = ".zuvo/rules/learned.md";
};

Checked<ProposedRule> remember_check_text(json::View arguments);

}  // namespace zuvo::tools
