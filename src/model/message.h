// A conversation, in the one form that every vendor's is made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record.h"
#include "model/usage.h"

namespace zuvo::model {

enum class Role { User, Assistant, System };
JSON_ENUM(Role, {User, "user"}, {Assistant, "assistant"}, {System, "system"});

struct ContentBlock;
using Blocks = std::vector<ContentBlock>;

// One plain text, or blocks in order.
using MessageContent = std::variant<std::string, Blocks>;
using ToolResultContent = MessageContent;

// Where the bytes of an image or a document are.
struct ContentSource {
  std::string type;  // "base64" or "url"
  std::optional<std::string> media_type;
  std::optional<std::string> data;
  std::optional<std::string> url;

  static ContentSource base64(std::string media_type, std::string data) {
    return {"base64", std::move(media_type), std::move(data)};
  }

  bool operator==(const ContentSource&) const = default;
};

struct TextBlock {
  std::string text;
  bool operator==(const TextBlock&) const = default;
};

struct ImageBlock {
  ContentSource source;
  bool operator==(const ImageBlock&) const = default;
};

struct ToolUseBlock {
  std::string id;
  std::string name;
  json::Value input;
  bool operator==(const ToolUseBlock&) const = default;
};

// Travels in a user message.
struct ToolResultBlock {
  std::string tool_use_id;
  ToolResultContent content;
  std::optional<bool> is_error;
  bool operator==(const ToolResultBlock&) const;
};

struct ThinkingBlock {
  std::string thinking;
  std::string signature;
  bool operator==(const ThinkingBlock&) const = default;
};

struct RedactedThinkingBlock {
  std::string data;
  bool operator==(const RedactedThinkingBlock&) const = default;
};

struct CitationsConfig {
  bool enabled = false;
  bool operator==(const CitationsConfig&) const = default;
};

struct DocumentBlock {
  ContentSource source;
  std::optional<std::string> title;
  std::optional<std::string> context;
  std::optional<CitationsConfig> citations;
  bool operator==(const DocumentBlock&) const = default;
};

struct OpaqueBlock {
  bool operator==(const OpaqueBlock&) const = default;
};

// A struct and not an alias, so that a tool result can hold blocks.
struct ContentBlock : std::variant<TextBlock, ImageBlock, ToolUseBlock, ToolResultBlock, ThinkingBlock,
                                   RedactedThinkingBlock, DocumentBlock, OpaqueBlock> {
  using variant::variant;
  bool operator==(const ContentBlock&) const = default;
};

struct MessageMetadata {
  std::optional<Usage> usage;
  std::optional<std::string> model;  // as the vendor reported it
  std::optional<StopReason> stop_reason;
  bool operator==(const MessageMetadata&) const = default;
};

struct Message {
  Role role = Role::User;
  MessageContent content;
  std::optional<MessageMetadata> metadata;  // on replies only
  std::optional<std::string> id;            // the vendor's

  static Message user(MessageContent content) { return {Role::User, std::move(content)}; }
  static Message assistant(MessageContent content) { return {Role::Assistant, std::move(content)}; }
  static Message system(MessageContent content) { return {Role::System, std::move(content)}; }

  bool operator==(const Message&) const = default;
};

// The plain text, or the texts of the text blocks. Tool results and thinking are not looked into.
std::string message_text(const MessageContent& content, std::string_view separator = "");

// The plain text, or the text of the first text block.
std::string_view message_first_text(const MessageContent& content);

// A plain text becomes one text block, even when it is empty.
Blocks message_into_blocks(MessageContent content);

// The blocks of one kind, in order. A plain text has none.
template <class Block>
std::vector<const Block*> blocks_of(const MessageContent& content) {
  std::vector<const Block*> found;
  if (const auto* blocks = std::get_if<Blocks>(&content)) {
    for (const auto& block : *blocks) {
      if (const auto* wanted = std::get_if<Block>(&block)) found.push_back(wanted);
    }
  }
  return found;
}

}  // namespace zuvo::model
