// Codex reports its commands, patches and tool-server calls as "items". These give them the form of our own
// tool calls, in which the policy judges them and the interface shows them.
#pragma once

#include <optional>
#include <string>

#include "base/json.h"

namespace zuvo::codex {

struct ToolItem {
  std::string name;
  json::Value arguments;
};

// Nothing for another kind of item, and for a call of the tool bridge, which reports itself. Paths below
// `root` become relative.
std::optional<ToolItem> tool_item_of(json::View item, std::string_view root);

// The result of a completed item that was started as `call`. Nothing when the completed item is of no kind
// that is shown as a tool call, whatever it was started as.
std::optional<json::Value> tool_item_result(json::View item, const ToolItem& call);

// The script of `bash -lc 'script'`. Any other command line stays whole, so that nothing runs unseen.
std::string codex_command_text(std::string_view command_line);

}  // namespace zuvo::codex
