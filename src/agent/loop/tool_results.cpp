/*
 * Shortens tool output in two ways. One cuts the middle out of a single text and leaves a marker
 * with the amount removed. The other walks a conversation from its oldest message and swaps bulky
 * results for short stubs until the sum fits the budget. A stub repeats the path of the saved
 * output where the result names one, so the model can still read it.
 */
#include "agent/loop/tool_results.h"

#include "base/text.h"

namespace zuvo::loop {
namespace {

constexpr std::size_t lines_kept_at_each_end = 80;
// Must not fall below twice the lines kept at each end, or the ends would overlap and the omitted
// count would wrap around. At 166 lines, 160 are kept and 6 omitted.
constexpr std::size_t most_lines_cut_by_bytes = 165;
constexpr std::size_t recent_messages = 6;
constexpr std::size_t largest_result_not_worth_a_stub = 200;
constexpr std::size_t longest_saved_path = 1024;

std::uint64_t tool_result_size(const model::ToolResultBlock& result) {
  if (const auto* text = std::get_if<std::string>(&result.content)) return text->size();
  return model::message_text(result.content).size();
}

// The pipeline names the file in which it saved a result that it shortened.
std::string saved_path_in(std::string_view result) {
  auto marked = text::split_once(result, "full output: ");
  auto path = marked ? text::split_once(marked->second, "; read it with") : std::nullopt;
  // Doubled backslashes become single ones, so `C:\\a\\b` in the result gives `C:\a\b`. Unless
  // both markers are found the path is empty, which leads to the plain stub.
  return path ? text::replace_all(path->first, R"(\\)", R"(\)") : "";
}

std::string stub_for(std::string_view result) {
  auto path = saved_path_in(result);
  if (path.empty() || path.size() > longest_saved_path) return "[truncated — re-read file if needed]";
  return fmt::format(
      "[older tool result dropped to save context; the output was saved at {0} — read it with read_file "
      "path={0} offset=1 limit=500 if needed]",
      path);
}

}  // namespace

std::string truncate_middle(std::string_view text, std::uint64_t limit) {
  if (limit == 0 || text.size() <= limit) return std::string(text);

  auto all_lines = text::split(text, "\n");
  if (std::span lines(all_lines); lines.size() > most_lines_cut_by_bytes)
    return fmt::format(
        "{}\n\n[... {} lines omitted ({} total). Pipe through `head` or `tail` for specific sections "
        "...]\n\n{}",
        text::join(lines.first(lines_kept_at_each_end), "\n"), lines.size() - 2 * lines_kept_at_each_end,
        lines.size(), text::join(lines.last(lines_kept_at_each_end), "\n"));

  // Few but long lines are cut by bytes. A limit of 1000 keeps up to 700 at the start and 200 at
  // the end, which leaves a tenth for the marker.
  auto head = text::first_bytes(text, 70 * limit / 100);
  auto tail = text::last_bytes(text, 20 * limit / 100);
  return fmt::format("{}\n\n[... {} chars omitted ...]\n\n{}", head, text.size() - head.size() - tail.size(),
                     tail);
}

void drop_old_tool_results(std::span<model::Message> conversation, std::uint64_t budget) {
  if (conversation.size() <= recent_messages) return;
  std::uint64_t total = 0;
  for (const auto& message : conversation)
    for (const auto* result : model::blocks_of<model::ToolResultBlock>(message.content))
      total += tool_result_size(*result);

  // The newest six messages are not touched, though their results count towards the total.
  for (auto& message : conversation.first(conversation.size() - recent_messages)) {
    auto* blocks = std::get_if<model::Blocks>(&message.content);
    if (blocks == nullptr) continue;
    for (auto& block : *blocks) {
      if (total <= budget) return;
      auto* result = std::get_if<model::ToolResultBlock>(&block);
      auto* text = result != nullptr ? std::get_if<std::string>(&result->content) : nullptr;
      if (text == nullptr || text->size() <= largest_result_not_worth_a_stub) continue;
      // The size must be taken off before the next line replaces the text it measures.
      total -= text->size();
      *text = stub_for(*text);
    }
  }
}

}  // namespace zuvo::loop
