#include "model/gemini/request_body.h"

#include <map>
#include <utility>

#include "model/gemini/call_id.h"

namespace zuvo::model {
namespace {

constexpr std::string_view harm_categories[] = {
    "HARM_CATEGORY_HARASSMENT",
    "HARM_CATEGORY_HATE_SPEECH",
    "HARM_CATEGORY_SEXUALLY_EXPLICIT",
    "HARM_CATEGORY_DANGEROUS_CONTENT",
};

// Gemini matches a result to its call by the tool's name, which our results do not carry.
using NamesById = std::map<std::string_view, std::string_view>;

// Ids start again with each provider, so an id can recur in one conversation: the latest call before a
// result is the one that it answers.
void note_tool_names(NamesById& names, const Message& message) {
  for (const auto* call : blocks_of<ToolUseBlock>(message.content)) names[call->id] = call->name;
}

json::Object text_part(std::string_view text) {
  return json::object({{"text", text}});
}

std::optional<json::Object> gemini_media_part(const ContentSource& source) {
  auto media_type = source.media_type.value_or("application/octet-stream");
  if (source.data) {
    return json::object({{"inlineData", json::object({{"mimeType", media_type}, {"data", *source.data}})}});
  }
  if (source.url) {
    return json::object({{"fileData", json::object({{"mimeType", media_type}, {"fileUri", *source.url}})}});
  }
  return std::nullopt;
}

json::Object function_call_part(const ToolUseBlock& call) {
  json::Object part;
  auto function = json::object({{"name", call.name}, {"args", call.input}});
  if (auto signed_call = gemini_signed_call(call.id)) {
    function["id"] = signed_call->model_id;
    part["thoughtSignature"] = signed_call->thought_signature;
  }
  part["functionCall"] = std::move(function);
  return part;
}

json::Object function_response_part(const ToolResultBlock& result, const NamesById& names) {
  auto known = names.find(result.tool_use_id);
  auto name = known == names.end() ? std::string_view(result.tool_use_id) : known->second;
  auto response = json::object({{"content", message_text(result.content, "\n")}});
  return json::object(
      {{"functionResponse", json::object({{"name", name}, {"response", std::move(response)}})}});
}

std::optional<json::Object> part_of(const ContentBlock& block, Role role, const NamesById& names) {
  if (const auto* text = std::get_if<TextBlock>(&block)) return text_part(text->text);
  if (role == Role::Assistant) {
    if (const auto* call = std::get_if<ToolUseBlock>(&block)) return function_call_part(*call);
    return std::nullopt;
  }
  if (const auto* image = std::get_if<ImageBlock>(&block)) return gemini_media_part(image->source);
  if (const auto* document = std::get_if<DocumentBlock>(&block)) return gemini_media_part(document->source);
  if (const auto* result = std::get_if<ToolResultBlock>(&block))
    return function_response_part(*result, names);
  return std::nullopt;
}

json::Array parts_of(const Message& message, const NamesById& names) {
  const auto* blocks = std::get_if<Blocks>(&message.content);
  if (!blocks) return json::array({text_part(message_first_text(message.content))});
  json::Array parts;
  for (const auto& block : *blocks) {
    if (auto part = part_of(block, message.role, names)) parts.push_back(*std::move(part));
  }
  return parts;
}

json::Array gemini_contents(const std::vector<Message>& messages) {
  json::Array contents;
  NamesById names;
  for (const auto& message : messages) {
    note_tool_names(names, message);
    if (message.role == Role::System) continue;
    auto parts = parts_of(message, names);
    if (parts.empty()) continue;
    std::string_view role = message.role == Role::User ? "user" : "model";
    contents.push_back(json::object({{"role", role}, {"parts", std::move(parts)}}));
  }
  return contents;
}

json::Object generation_config(const CompletionRequest& request) {
  auto config = json::object({{"maxOutputTokens", request.max_tokens}});
  if (request.temperature) config["temperature"] = double{*request.temperature};
  if (!request.stop_sequences.empty()) config["stopSequences"] = json::to_value(request.stop_sequences);
  if (auto budget = request.option("thinking_budget").i64(); budget && std::in_range<std::int32_t>(*budget)) {
    config["thinkingConfig"] = json::object({{"thinkingBudget", *budget}});
  }
  return config;
}

json::Array gemini_function_declarations(const std::vector<ToolDefinition>& tools) {
  json::Array declarations;
  for (const auto& tool : tools) {
    declarations.push_back(json::object(
        {{"name", tool.name}, {"description", tool.description}, {"parameters", tool.input_schema}}));
  }
  return declarations;
}

json::Array safety_settings() {
  json::Array settings;
  for (auto category : harm_categories) {
    settings.push_back(json::object({{"category", category}, {"threshold", "BLOCK_ONLY_HIGH"}}));
  }
  return settings;
}

}  // namespace

json::Object gemini_request_body(const CompletionRequest& request) {
  auto body = json::object({
      {"contents", gemini_contents(request.messages)},
      {"generationConfig", generation_config(request)},
      {"safetySettings", safety_settings()},
  });
  if (request.system)
    body["systemInstruction"] = json::object({{"parts", json::array({text_part(*request.system)})}});
  if (!request.tools.empty()) {
    body["tools"] =
        json::array({json::object({{"functionDeclarations", gemini_function_declarations(request.tools)}})});
  }
  return body;
}

}  // namespace zuvo::model
