// The tool with which the model asks the user multiple-choice questions. The pipeline does the asking; the
// tool itself only declares the call, and fails if it is run directly.
#pragma once

#include "agent/tools/tool.h"
#include "protocol/questions.h"

namespace zuvo::tools {

SharedTool ask_user_tool();

// More lenient than the schema: long texts are cut, and surplus questions and options dropped.
Result<std::vector<protocol::AskUserQuestion>> ask_user_parse_questions(json::View arguments);

}  // namespace zuvo::tools
