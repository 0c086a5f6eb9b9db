/*
 * Turns a CompletionRequest into the JSON body of a streamed chat completion. The system prompt
 * goes first and the messages follow in order. An assistant turn keeps its text and tool calls in
 * one object, while a user turn made of blocks is split into tool results and content parts. The
 * model's name then decides which token limit member is used and whether a reasoning effort is
 * sent.
 */
#include "model/openai/request_body.h"

#include "base/text.h"
#include "model/content_json.h"

namespace zuvo::model {
namespace {

bool is_reasoning_model(std::string_view model) {
  return model.starts_with("gpt-5") || is_o_series(model);
}

bool takes_effort_setting(std::string_view model) {
  // The digits right after "gpt-" are the version: "gpt-4o" gives 4 and is refused, "gpt-5-mini"
  // gives 5 and passes. When the name ends in its digits, the search finds nothing and substr
  // takes all the rest.
  auto version = text::strip_prefix(model, "gpt-");
  if (!version) return is_o_series(model);
  return text::parse_number<std::uint32_t>(version->substr(0, version->find_first_not_of("0123456789"))) >=
         5U;
}

json::Object chat_message(std::string_view role, json::Element content) {
  return json::object({{"role", role}, {"content", std::move(content.value)}});
}

std::optional<std::string> data_url(const ContentSource& source, const char* default_media_type) {
  if (!source.data) return std::nullopt;
  return fmt::format("data:{};base64,{}", source.media_type.value_or(default_media_type), *source.data);
}

// The API takes sound in these two forms only.
std::optional<std::string_view> audio_format(const ContentSource& source) {
  auto type = source.media_type.value_or("");
  if (type == "audio/wav" || type == "audio/x-wav") return "wav";
  if (type == "audio/mpeg" || type == "audio/mp3") return "mp3";
  return std::nullopt;
}

std::optional<json::Object> user_part(const ContentBlock& block) {
  if (const auto* text = std::get_if<TextBlock>(&block)) {
    return json::object({{"type", "text"}, {"text", text->text}});
  }
  if (const auto* image = std::get_if<ImageBlock>(&block)) {
    const auto& source = image->source;
    // A stated type that is not an image drops the block. A missing type passes, and inline data
    // is then labelled as image/png.
    if (source.media_type && !source.media_type->starts_with("image/")) return std::nullopt;
    // A URL wins over inline data. With neither, the block falls through to the end and is left
    // out.
    auto url = source.url ? source.url : data_url(source, "image/png");
    if (url) return json::object({{"type", "image_url"}, {"image_url", json::object({{"url", *url}})}});
  }
  if (const auto* document = std::get_if<DocumentBlock>(&block)) {
    if (auto format = audio_format(document->source); format && document->source.data)
      return json::object(
          {{"type", "input_audio"},
           {"input_audio", json::object({{"data", *document->source.data}, {"format", *format}})}});
    // Sound in any other form is refused as a file, so the model is told of it instead.
    if (document->source.media_type.value_or("").starts_with("audio/"))
      return json::object({{"type", "text"}, {"text", sound_not_passed_note(document->title.value_or(""))}});
    auto url = data_url(document->source, "application/pdf");
    if (url) return json::object({{"type", "file"}, {"file", json::object({{"file_data", *url}})}});
  }
  return std::nullopt;
}

// Tool results become messages of their own, which must directly follow the calls that they answer.
void add_user_blocks(json::Array& messages, const Blocks& blocks) {
  // These are held back until after the loop. Even when a text block stands before a tool result,
  // the result's message is pushed first, so nothing comes between it and the assistant's calls.
  json::Array parts;
  for (const auto& block : blocks) {
    if (const auto* result = std::get_if<ToolResultBlock>(&block)) {
      auto message = chat_message("tool", content_to_json(result->content));
      message["tool_call_id"] = result->tool_use_id;
      messages.push_back(std::move(message));
    } else if (auto part = user_part(block)) {
      parts.push_back(*std::move(part));
    }
  }
  // A turn made only of tool results adds no user message.
  if (parts.empty()) return;
  // One text part alone is sent as a plain string. One image or file alone has no "text" member,
  // so it stays in an array.
  auto only_text = parts.size() == 1 ? json::View(parts[0])["text"].text() : std::nullopt;
  messages.push_back(only_text ? chat_message("user", *only_text) : chat_message("user", std::move(parts)));
}

json::Object assistant_message(const MessageContent& content) {
  json::Array calls;
  for (const auto* call : blocks_of<ToolUseBlock>(content)) {
    // The arguments travel as a string that holds JSON, not as a nested object, hence the write().
    auto function = json::object({{"name", call->name}, {"arguments", json::write(call->input)}});
    calls.push_back(
        json::object({{"id", call->id}, {"type", "function"}, {"function", std::move(function)}}));
  }
  auto message = json::object({{"role", "assistant"}});
  // Empty text is left out only beside tool calls. A turn with neither still sends an empty
  // "content", so the message never consists of its role alone.
  if (auto text = message_text(content); calls.empty() || !text.empty()) message["content"] = text;
  if (!calls.empty()) message["tool_calls"] = std::move(calls);
  return message;
}

json::Array openai_messages_json(const CompletionRequest& request) {
  json::Array messages;
  if (request.system) messages.push_back(chat_message("system", *request.system));
  for (const auto& message : request.messages) {
    // Null when the content is a plain string. Such a user message, like one of any other role,
    // goes out as its text alone.
    const auto* blocks = std::get_if<Blocks>(&message.content);
    if (message.role == Role::Assistant) {
      messages.push_back(assistant_message(message.content));
    } else if (message.role == Role::User && blocks) {
      add_user_blocks(messages, *blocks);
    } else {
      messages.push_back(chat_message(json::name_of(message.role), message_text(message.content)));
    }
  }
  return messages;
}

}  // namespace

bool is_o_series(std::string_view model) {
  return text::starts_with_any(model, {"o1", "o3"});
}

json::Array openai_tools_json(const std::vector<ToolDefinition>& tools) {
  json::Array array;
  for (const auto& tool : tools) {
    auto function = json::object(
        {{"name", tool.name}, {"description", tool.description}, {"parameters", tool.input_schema}});
    array.push_back(json::object({{"type", "function"}, {"function", std::move(function)}}));
  }
  return array;
}

json::Object openai_request_body(const CompletionRequest& request, std::string_view model) {
  auto body = json::object({
      {"model", model},
      {"messages", openai_messages_json(request)},
      {is_reasoning_model(model) ? "max_completion_tokens" : "max_tokens", request.max_tokens},
      {"stream", true},
      {"stream_options", json::object({{"include_usage", true}})},
  });
  if (request.temperature) body["temperature"] = double{*request.temperature};
  // The option is passed on as written. For a model that takes no such setting, "gpt-4o" for one,
  // it is dropped without an error.
  if (auto effort = request.option("reasoning_effort").text(); effort && takes_effort_setting(model)) {
    body["reasoning_effort"] = *effort;
  }
  if (auto tier = request.option("service_tier").text(); tier && !text::is_blank(*tier)) {
    body["service_tier"] = *tier;
  }
  if (!request.tools.empty()) body["tools"] = openai_tools_json(request.tools);
  return body;
}

}  // namespace zuvo::model
