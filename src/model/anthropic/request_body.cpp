/*
 * Builds the JSON body of a streamed request. Messages go through the shared content conversion
 * and are then adjusted for what this API accepts, while the system prompt and tools become
 * separate fields with cache marks. Optional settings are written only when present, so the API's
 * own defaults apply otherwise.
 */
#include "model/anthropic/request_body.h"

#include "model/content_json.h"

namespace zuvo::model {
namespace {

// Marks the end of a cacheable prefix: what the API reads up to and including this block can be
// reused by a later request that starts the same way.
json::Object cached(json::Object block) {
  block["cache_control"] = json::object({{"type", "ephemeral"}});
  return block;
}

// A call whose arguments were not valid JSON is kept with none, and the API refuses any input but an object.
// It refuses sound too, so the model is told of it instead.
json::Value content_json(const Message& message) {
  // The adjustments are made on the JSON copy, so the stored message keeps its null arguments and
  // its sound. Plain text content is a string, not an array, and passes unchanged.
  json::Value content = content_to_json(message.content);
  if (auto* blocks = content.if_array()) {
    for (auto& block : *blocks) {
      json::View view(block);
      if (view["type"].text() == "tool_use" && view["input"].object() == nullptr)
        block.get_object()["input"] = json::Object();
      // A document titled talk.mp3 with media type audio/mpeg becomes a text block naming
      // talk.mp3. The note is built from the view before the assignment replaces the block that
      // the view reads.
      if (view["type"].text() == "document" && view["source"]["media_type"].text_or().starts_with("audio/"))
        block = json::object({{"type", "text"}, {"text", sound_not_passed_note(view["title"].text_or())}});
    }
  }
  return content;
}

json::Array messages_json(const std::vector<Message>& messages) {
  json::Array array;
  for (const auto& message : messages) {
    // The system prompt travels in its own field, taken from request.system, so messages with this
    // role are left out.
    if (message.role == Role::System) continue;
    array.push_back(json::object({{"role", message.role}, {"content", content_json(message)}}));
  }
  return array;
}

json::Array tools_json(const std::vector<ToolDefinition>& tools) {
  json::Array array;
  for (const auto& tool : tools) {
    auto object = json::object(
        {{"name", tool.name}, {"description", tool.description}, {"input_schema", tool.input_schema}});
    // Compares addresses to find the last tool, so the loop must iterate by reference; a copy
    // would never match. One mark on the last tool covers the tools before it too.
    array.push_back(&tool == &tools.back() ? cached(std::move(object)) : std::move(object));
  }
  return array;
}

}  // namespace

json::Object anthropic_request_body(const CompletionRequest& request, std::string_view model,
                                    std::optional<std::uint32_t> default_thinking_budget) {
  auto body = json::object({
      {"model", model},
      {"max_tokens", request.max_tokens},
      {"messages", messages_json(request.messages)},
      {"stream", true},
  });
  if (request.system) {
    // Sent as an array of one block instead of a string, because the cache mark needs a block to
    // sit on.
    body["system"] = json::array({cached(json::object({{"type", "text"}, {"text", *request.system}}))});
  }
  if (!request.tools.empty()) body["tools"] = tools_json(request.tools);
  if (request.temperature) body["temperature"] = double{*request.temperature};
  if (!request.stop_sequences.empty()) body["stop_sequences"] = json::to_value(request.stop_sequences);

  // The request's own budget comes first, then the provider's default. With 2048 in the request
  // and a default of 1024, 2048 is sent; with neither, the thinking field is left out.
  auto budget = request.option("thinking_budget").u32();
  if (!budget) budget = default_thinking_budget;
  if (budget) body["thinking"] = json::object({{"type", "enabled"}, {"budget_tokens", *budget}});
  return body;
}

}  // namespace zuvo::model
