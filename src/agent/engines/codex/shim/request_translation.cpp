/*
 * Turns a Responses request from Codex into a streaming Chat Completions request. ChatMessages
 * folds the flat list of input items into chat messages, and translate_tools makes plain functions
 * of the offered tools. Chat has neither custom nor namespaced tools, so the translation also
 * returns ToolKinds, which records what the new names and shapes no longer show. Past calls and
 * offered tools get their flat names from the same function, so that the history matches the
 * tools.
 */
#include "agent/engines/codex/shim/request_translation.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::codex {
namespace {

// Codex offers these whatever it is told. The application has tools of its own for them, or no use.
constexpr std::string_view withheld_tools[] = {"get_goal", "view_image", "create_goal", "update_goal",
                                               "request_user_input"};
constexpr std::size_t max_function_name_chars = 64;

// The namespace docs_ and the name _search give docs__search. Underscores at the seam are trimmed
// first, so the separator is two of them however the parts are written, and the result is cut to
// the length limit.
std::string namespaced_tool_name(std::string_view name_space, std::string_view name) {
  auto joined = fmt::format("{}__{}", text::trim_end(name_space, "_"), text::trim_start(name, "_"));
  return std::string(text::first_chars(joined, max_function_name_chars));
}

json::Value chat_tool(std::string_view name, std::string_view description, json::Value parameters) {
  return json::object({{"type", "function"},
                       {"function", json::object({{"name", name},
                                                  {"description", description},
                                                  {"parameters", std::move(parameters)}})}});
}

json::Value function_tool(std::string_view name, json::View tool) {
  // A tool without parameters gets the schema of an empty object, so that each function is sent
  // with one.
  auto parameters = tool["parameters"].exists()
                        ? tool["parameters"].copy()
                        : json::Value(json::object({{"type", "object"}, {"properties", json::object()}}));
  return chat_tool(name, tool["description"].text_or(), std::move(parameters));
}

// A custom tool takes free text, but a chat function takes a JSON object, so the text becomes its
// one required string, `input`.
json::Value custom_tool(std::string_view name, json::View tool) {
  // The replaced sentence would contradict the JSON wrapping. A description that words it
  // differently passes through unchanged.
  auto description = text::replace_all(tool["description"].text_or(),
                                       "This is a FREEFORM tool, so do not wrap the patch in JSON.",
                                       "Pass the complete text in the `input` argument.");
  auto grammar = tool["format"]["definition"].text();
  // A chat function has no field for a grammar, so it moves into the description, where it guides
  // the model but is not enforced.
  if (tool["format"]["type"].text() == "grammar" && grammar)
    description += fmt::format("\n\nThe `input` must match this grammar:\n{}", *grammar);
  auto input = json::object(
      {{"type", "string"}, {"description", "The complete tool input, exactly as the tool expects it."}});
  return chat_tool(name, description,
                   json::object({{"type", "object"},
                                 {"properties", json::object({{"input", input}})},
                                 {"required", json::array({"input"})}}));
}

// Fills `kinds` while it translates, so the two results belong together. Tools of an unknown type
// are left out.
json::Array translate_tools(json::View offered, ToolKinds& kinds) {
  json::Array tools;
  for (json::View tool : offered.items()) {
    auto name = tool["name"].string();
    // For a namespace this tests the name of the namespace; its members are not compared with the
    // withheld names.
    if (!name || text::is_one_of(*name, withheld_tools)) continue;
    auto type = tool["type"].text();
    if (type == "function") {
      tools.push_back(function_tool(*name, tool));
    } else if (type == "custom") {
      kinds.custom.insert(*name);
      tools.push_back(custom_tool(*name, tool));
    } else if (type == "namespace") {
      for (json::View member : tool["tools"].items()) {
        auto own_name = member["name"].string();
        if (!own_name || member["type"].text() != "function") continue;
        auto flat_name = namespaced_tool_name(*name, *own_name);
        // The original pair is kept because the flat name cannot be split back reliably once
        // underscores are trimmed or the end is cut off.
        kinds.namespaced[flat_name] = {*name, *own_name};
        tools.push_back(function_tool(flat_name, member));
      }
    }
  }
  return tools;
}

bool is_image_part(json::View part) {
  return part["type"].text() == "input_image";
}

// Content is either a plain string or a list of parts. Parts are joined with nothing in between,
// and those without text add nothing.
std::string content_text(json::View content) {
  auto joined = content.text_or();
  for (json::View part : content.items()) joined += part["text"].text().value_or("");
  return joined;
}

// Without images the content stays a plain string. With them it becomes a list with all texts
// first: text A, an image and text B come out as A, B, image.
json::Value user_content(json::View content) {
  json::Array images;
  for (json::View part : content.items()) {
    // The address may be an object's url field or the image_url string itself.
    auto url = part["image_url"]["url"].or_else(part["image_url"]).text();
    if (is_image_part(part) && url)
      images.emplace_back(
          json::object({{"type", "image_url"}, {"image_url", json::object({{"url", *url}})}}));
  }
  if (images.empty()) return json::to_value(content_text(content));

  json::Array parts;
  for (json::View part : content.items()) {
    if (auto said = part["text"].text())
      parts.emplace_back(json::object({{"type", "text"}, {"text", *said}}));
  }
  for (auto& image : images) parts.push_back(std::move(image));
  return parts;
}

// The tool message carries plain text only, so structured output is written as JSON and images are
// replaced by one note. Missing output gives an empty string.
std::string output_text(json::View output) {
  if (!output.has_value()) return "";
  if (!output.text() && !output.array()) return json::write(*output.get());
  auto said = content_text(output);
  if (std::ranges::any_of(output.items(), is_image_part)) said += "\n[image omitted]";
  return said;
}

// Collects the chat messages of one request. Items must be added in their original order, since
// assistant text and calls wait here until another kind of message, or finish, closes them.
class ChatMessages {
 public:
  void add_system(std::string said) {
    if (!text::is_blank(said)) system_texts_.push_back(std::move(said));
  }

  void add(json::View item) {
    auto type = item["type"].text();
    auto role = item["role"].text();
    // Only system and developer messages ahead of the conversation join the system message. Later
    // ones become user messages below, which keeps their place in the order.
    if (type == "message" && !conversation_started_ && (role == "system" || role == "developer"))
      return add_system(content_text(item["content"]));

    if (type == "message" && role == "assistant") {
      assistant_text_ += content_text(item["content"]);
    } else if (type == "message") {
      append(json::object({{"role", "user"}, {"content", user_content(item["content"])}}));
    } else if (type == "function_call") {
      add_call(item, item["arguments"].text_or("{}"));
    } else if (type == "custom_tool_call") {
      // Wraps the past input just as custom_tool describes it, so the history shows the model the
      // call format that it is asked to use.
      add_call(item, json::write(json::object({{"input", item["input"].text_or()}})));
    } else if (type == "function_call_output" || type == "custom_tool_call_output") {
      add_output(item);
    } else {
      // An ignored item does not start the conversation, so a developer message after it can still
      // join the system message.
      return;
    }
    conversation_started_ = true;
  }

  // Ends the collecting and empties the object, hence callable on an rvalue only. The flush comes
  // first, or an assistant message at the very end would be lost.
  json::Array finish() && {
    flush_assistant_message();
    if (!system_texts_.empty()) {
      messages_.emplace(messages_.begin(),
                        json::object({{"role", "system"}, {"content", text::join(system_texts_, "\n\n")}}));
    }
    return std::move(messages_);
  }

 private:
  void add_call(json::View item, std::string_view arguments) {
    auto name = item["name"].text_or();
    if (auto name_space = item["namespace"].text_or(); !name_space.empty())
      name = namespaced_tool_name(name_space, name);
    auto id = item["call_id"].string();
    // Remembered so that add_output can name the tool, which works only when the call comes before
    // its output.
    if (id && item["name"].exists()) call_names_[*id] = name;
    assistant_calls_.emplace_back(
        json::object({{"id", id.value_or("")},
                      {"type", "function"},
                      {"function", json::object({{"name", name}, {"arguments", arguments}})}}));
  }

  void add_output(json::View item) {
    auto id = item["call_id"].text_or();
    auto message =
        json::object({{"role", "tool"}, {"tool_call_id", id}, {"content", output_text(item["output"])}});
    if (auto called = call_names_.find(id); called != call_names_.end()) message["name"] = called->second;
    append(std::move(message));
  }

  // Flushing first keeps the order: assistant text, two calls and two outputs become one assistant
  // message with both calls, then two tool messages.
  void append(json::Object message) {
    flush_assistant_message();
    messages_.emplace_back(std::move(message));
  }

  // What the assistant says and calls in a row is one chat message.
  void flush_assistant_message() {
    if (assistant_text_.empty() && assistant_calls_.empty()) return;
    // The content stays null when the assistant only made calls.
    auto message = json::object({{"role", "assistant"}, {"content", json::Value()}});
    // The exchange takes the text and leaves it empty, so the next assistant message starts
    // afresh.
    if (!assistant_text_.empty()) message["content"] = std::exchange(assistant_text_, "");
    if (!assistant_calls_.empty()) message["tool_calls"] = std::exchange(assistant_calls_, json::Array());
    messages_.emplace_back(std::move(message));
  }

  std::vector<std::string> system_texts_;
  json::Array messages_;
  std::string assistant_text_;
  json::Array assistant_calls_;
  std::map<std::string, std::string> call_names_;
  bool conversation_started_ = false;
};

}  // namespace

Result<ChatRequestTranslation> responses_to_chat_request(json::View request) {
  auto model = request["model"].text_or();
  if (model.empty()) return fail("the request has no model");

  ChatMessages messages;
  // Added before any input, so the instructions open the system message.
  messages.add_system(request["instructions"].text_or());
  for (json::View item : request["input"].items()) messages.add(item);

  ChatRequestTranslation translation;
  auto& body = translation.body;
  // The answer is streamed whatever the request says. A chat stream leaves out the token counts
  // unless include_usage asks for them.
  body = json::object({{"model", model},
                       {"messages", std::move(messages).finish()},
                       {"stream", true},
                       {"stream_options", json::object({{"include_usage", true}})}});
  // When no tool is left after the filtering, both fields are omitted, as tool_choice is not
  // accepted without tools.
  if (auto tools = translate_tools(request["tools"], translation.tool_kinds); !tools.empty()) {
    body["tools"] = std::move(tools);
    body["tool_choice"] = "auto";
  }
  // The limit has another name in chat. It and the temperature are sent only if Codex gave them,
  // which otherwise leaves the choice to the provider.
  if (auto limit = request["max_output_tokens"].u64()) body["max_tokens"] = json::to_value(*limit);
  if (auto temperature = request["temperature"].f64()) body["temperature"] = *temperature;
  return translation;
}

}  // namespace zuvo::codex
