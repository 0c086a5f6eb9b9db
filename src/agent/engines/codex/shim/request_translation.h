// Turns a request of the Responses API, which Codex speaks, into one for chat completions. A member of the
// wrong type counts as missing.
#pragma once

#include <map>
#include <set>
#include <string>

#include "base/json.h"

namespace zuvo::codex {

// Chat completions know only plain functions. This is what it takes to turn their calls back.
struct ToolKinds {
  struct Namespaced {
    std::string name_space;
    std::string name;
  };

  std::set<std::string> custom;                  // take free text, offered as a function of one argument
  std::map<std::string, Namespaced> namespaced;  // by the flat name that the model sees
};

struct ChatRequestTranslation {
  json::Object body;
  ToolKinds tool_kinds;
};

Result<ChatRequestTranslation> responses_to_chat_request(json::View request);

}  // namespace zuvo::codex
