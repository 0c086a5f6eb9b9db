/*
 * Turns the stored conversation into the model's messages in one pass, keeping their order.
 */
#include "agent/engines/builtin/history.h"

#include "base/text.h"

namespace zuvo::builtin {

std::vector<model::Message> conversation_to_engine_messages(
    std::span<const protocol::HistoryMessage> history) {
  std::vector<model::Message> messages;
  for (const auto& [role, content] : history) {
    if (text::is_blank(content)) continue;
    if (role == "user") messages.push_back(model::Message::user(content));
    // An assistant's greeting before the user's first words finds the list empty and is dropped.
    if (role == "assistant" && !messages.empty()) messages.push_back(model::Message::assistant(content));
  }
  return messages;
}

}  // namespace zuvo::builtin
