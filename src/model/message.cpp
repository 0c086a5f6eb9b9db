#include "model/message.h"

#include "base/text.h"

namespace zuvo::model {

bool ToolResultBlock::operator==(const ToolResultBlock&) const = default;

std::string message_text(const MessageContent& content, std::string_view separator) {
  if (const auto* plain = std::get_if<std::string>(&content)) return *plain;
  std::vector<std::string_view> texts;
  for (const auto* block : blocks_of<TextBlock>(content)) texts.push_back(block->text);
  return text::join(texts, separator);
}

std::string_view message_first_text(const MessageContent& content) {
  if (const auto* plain = std::get_if<std::string>(&content)) return *plain;
  for (const auto& block : std::get<Blocks>(content)) {
    if (const auto* text = std::get_if<TextBlock>(&block)) return text->text;
  }
  return {};
}

Blocks message_into_blocks(MessageContent content) {
  if (auto* plain = std::get_if<std::string>(&content)) return {TextBlock{std::move(*plain)}};
  return std::get<Blocks>(std::move(content));
}

}  // namespace zuvo::model
