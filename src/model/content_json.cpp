/*
 * Writes message content as JSON in the shape of Anthropic's content blocks. content_to_json
 * chooses between a plain string and an array; for an array, content_block_to_json visits each
 * block and overload resolution picks the matching to_json. Tool results hold content of their
 * own, so the conversion recurses through content_to_json. Optional fields are left out when
 * absent, not written as null.
 */
#include "model/content_json.h"

namespace zuvo::model {
namespace {

// Which fields appear depends on what is set: a source with only a url gives its type and url,
// without data or media_type.
json::Object content_source_to_json(const ContentSource& source) {
  auto object = json::object({{"type", source.type}});
  if (source.media_type) object["media_type"] = *source.media_type;
  if (source.data) object["data"] = *source.data;
  if (source.url) object["url"] = *source.url;
  return object;
}

json::Object to_json(const TextBlock& block) {
  return json::object({{"type", "text"}, {"text", block.text}});
}

json::Object to_json(const ImageBlock& block) {
  return json::object({{"type", "image"}, {"source", content_source_to_json(block.source)}});
}

// The input is written as it stands, null included; anthropic_request_body swaps anything but an
// object for an empty one.
json::Object to_json(const ToolUseBlock& block) {
  return json::object({{"type", "tool_use"}, {"id", block.id}, {"name", block.name}, {"input", block.input}});
}

json::Object to_json(const ToolResultBlock& block) {
  auto object = json::object({{"type", "tool_result"},
                              {"tool_use_id", block.tool_use_id},
                              {"content", content_to_json(block.content)}});
  // An explicit false is written too; only an unset flag is left out.
  if (block.is_error) object["is_error"] = *block.is_error;
  return object;
}

json::Object to_json(const ThinkingBlock& block) {
  return json::object({{"type", "thinking"}, {"thinking", block.thinking}, {"signature", block.signature}});
}

json::Object to_json(const RedactedThinkingBlock& block) {
  return json::object({{"type", "redacted_thinking"}, {"data", block.data}});
}

// The Anthropic request body reads the title and the source's media_type from this form to
// recognise sounds, so those keys must stay in step with it.
json::Object to_json(const DocumentBlock& block) {
  auto object = json::object({{"type", "document"}, {"source", content_source_to_json(block.source)}});
  if (block.title) object["title"] = *block.title;
  if (block.context) object["context"] = *block.context;
  if (block.citations) object["citations"] = json::object({{"enabled", block.citations->enabled}});
  return object;
}

// Only the kind is written; nothing of the block's content reaches the JSON.
json::Object to_json(const OpaqueBlock&) {
  return json::object({{"type", "opaque"}});
}

}  // namespace

json::Object content_block_to_json(const ContentBlock& block) {
  // A kind added to ContentBlock needs its own to_json overload above.
  return std::visit([](const auto& kind) { return to_json(kind); }, block);
}

json::Array content_blocks_to_json(const Blocks& blocks) {
  json::Array array;
  for (const auto& block : blocks) array.push_back(content_block_to_json(block));
  return array;
}

json::Value content_to_json(const MessageContent& content) {
  if (const auto* plain = std::get_if<std::string>(&content)) return json::to_value(*plain);
  // Relies on MessageContent holding either a string or Blocks; std::get throws for another
  // alternative.
  return content_blocks_to_json(std::get<Blocks>(content));
}

std::string sound_not_passed_note(std::string_view title) {
  return fmt::format("[The attachment {} is a sound, which cannot be passed to you here.]", title);
}

}  // namespace zuvo::model
