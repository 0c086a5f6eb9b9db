// What a model reads of a tool server's result.
#pragma once

#include "base/json.h"

namespace zuvo::mcp {

struct McpResultText {
  std::string text;
  bool is_error = false;

  bool operator==(const McpResultText&) const = default;
};

McpResultText mcp_result_text(json::View result);

// "[…" opens the application's own notes about shortened output, which a server must not be able to forge.
std::string mcp_output_unmark(std::string_view text);

// One clean line of at most `max_chars` characters and an ellipsis, from any text of or about a server.
std::string clip_one_line(std::string_view text, std::size_t max_chars);

}  // namespace zuvo::mcp
