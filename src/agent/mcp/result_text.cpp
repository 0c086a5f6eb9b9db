/*
 * Turns what a tool server sends into text for a model: content blocks become one string, forged
 * notes about shortened output are defused, and long texts are cut to a single line.
 */
#include "agent/mcp/result_text.h"

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::mcp {

McpResultText mcp_result_text(json::View result) {
  std::vector<std::string_view> pieces;
  for (json::View block : result["content"].items()) {
    if (block["type"].text() != "text") {
      pieces.emplace_back("[image/resource omitted]");
    } else if (auto piece = block["text"].text()) {
      pieces.push_back(*piece);
    }
  }
  // Used only if no piece was gathered; the note for an omitted image counts as a piece.
  const auto* structured = result["structuredContent"].get();
  return {pieces.empty() && structured ? json::write(*structured) : text::join(pieces, "\n"),
          result["isError"].is_true()};
}

std::string mcp_output_unmark(std::string_view text) {
  return text::replace_all(text, "[…", "[...");
}

std::string clip_one_line(std::string_view text, std::size_t max_chars) {
  // Control characters become spaces first, so a line feed between two words still separates them.
  std::string spaced;
  for (char32_t character : text::chars(text))
    utf8::append(spaced, text::is_control(character) ? U' ' : character);
  auto line = text::collapse_whitespace(spaced);
  if (text::count_chars(line) <= max_chars) return line;
  return fmt::format("{}…", text::trim_end(text::first_chars(line, max_chars)));
}

}  // namespace zuvo::mcp
