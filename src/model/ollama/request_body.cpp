/*
 * Builds the JSON body of a chat request by replaying the messages through a Conversation. It
 * flattens the blocks of each message into messages with a role, and remembers the tool name
 * behind each call id, because a tool result carries only the id. Messages must therefore be added
 * in the order of the conversation, a call before its result, and the list is taken once all are
 * in.
 */
#include "model/ollama/request_body.h"

#include <map>

#include "base/text.h"
#include "model/openai/request_body.h"

namespace zuvo::model {
namespace {

json::Object chat_message(std::string_view role, std::string_view content) {
  return json::object({{"role", role}, {"content", content}});
}

class Conversation {
 public:
  void add(const Message& message) {
    switch (message.role) {
      case Role::System:
        return add_system(message_text(message.content));
      case Role::User:
        return add_user(message_into_blocks(message.content));
      case Role::Assistant:
        return add_assistant(message.content);
    }
  }

  void add_system(std::string_view text) { messages_.push_back(chat_message("system", text)); }

  // Moves the list out, so it belongs after the last add.
  json::Array take() { return std::move(messages_); }

 private:
  void add_user(const Blocks& blocks) {
    std::string text;
    json::Array images;
    for (const auto& block : blocks) {
      if (const auto* piece = std::get_if<TextBlock>(&block)) {
        // The blank line goes only between texts: "a" and "b" become "a\n\nb", and an empty first
        // text adds no gap.
        if (!text.empty()) text += "\n\n";
        text += piece->text;
      } else if (const auto* image = std::get_if<ImageBlock>(&block); image && image->source.data) {
        // Only an image that carries its data is sent; one without falls through and is left out.
        images.emplace_back(*image->source.data);
      } else if (const auto* result = std::get_if<ToolResultBlock>(&block)) {
        // A result is pushed at once, while text and images wait for the end of the loop. Results
        // thus come before the user's own words, even where the text block stood first.
        add_tool_result(*result);
      }
    }
    // A message that held nothing but tool results must not leave an empty user message behind
    // them.
    if (text.empty() && images.empty()) return;
    auto message = chat_message("user", text);
    if (!images.empty()) message["images"] = std::move(images);
    messages_.push_back(std::move(message));
  }

  void add_tool_result(const ToolResultBlock& result) {
    auto message = chat_message("tool", message_text(result.content, "\n"));
    // Relies on add_assistant having stored this id; an id not seen before gives an empty name.
    message["tool_name"] = tool_names_[result.tool_use_id];
    messages_.push_back(std::move(message));
  }

  void add_assistant(const MessageContent& content) {
    json::Array calls;
    for (const auto* call : blocks_of<ToolUseBlock>(content)) {
      tool_names_[call->id] = call->name;
      calls.push_back(
          json::object({{"function", json::object({{"name", call->name}, {"arguments", call->input}})}}));
    }
    auto text = message_text(content);
    if (text.empty() && calls.empty()) return;
    auto message = chat_message("assistant", text);
    if (!calls.empty()) message["tool_calls"] = std::move(calls);
    messages_.push_back(std::move(message));
  }

  json::Array messages_;
  std::map<std::string, std::string> tool_names_;  // by call id
};

}  // namespace

json::Object ollama_chat_body(const CompletionRequest& request, std::uint32_t num_ctx,
                              const std::optional<std::string>& keep_alive) {
  Conversation conversation;
  if (request.system && !text::is_blank(*request.system)) conversation.add_system(*request.system);
  for (const auto& message : request.messages) conversation.add(message);

  auto options = json::object({{"num_ctx", num_ctx}, {"num_predict", request.max_tokens}});
  if (request.temperature) options["temperature"] = double{*request.temperature};

  auto body = json::object({
      {"model", request.model},
      {"messages", conversation.take()},
      {"stream", true},
      {"options", std::move(options)},
  });
  // Tools and keep_alive are left out when not given, rather than sent empty or null.
  if (!request.tools.empty()) body["tools"] = openai_tools_json(request.tools);
  if (keep_alive) body["keep_alive"] = *keep_alive;
  return body;
}

}  // namespace zuvo::model
