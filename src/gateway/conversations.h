// Where the chats are kept. A chat's messages are a record apart from its summary, so that listing chats
// reads no messages.
#pragma once

#include <string_view>
#include <vector>

#include "gateway/records.h"

namespace zuvo::gateway {

inline constexpr std::string_view chat_collection = "conversations";
inline constexpr std::string_view message_collection = "messages";

inline std::vector<store::Statement> removing_chat(std::string_view id) {
  return {Records::removing(chat_collection, id), Records::removing(message_collection, id)};
}

}  // namespace zuvo::gateway
