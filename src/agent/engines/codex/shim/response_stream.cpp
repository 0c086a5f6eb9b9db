/*
 * Builds the events of a Responses API answer out of the chunks of a chat completion. Text becomes
 * events at once, while fragments of tool calls collect in calls_ until finish(), because those of
 * parallel calls may interleave. Events go through emit(), which numbers them and appends them to
 * frames_ for the owner to take. Text items and calls draw their output index from one counter
 * when they are first emitted. The stream ends once, in finish() or fail(), and ended_ turns later
 * calls into no-ops.
 */
#include "agent/engines/codex/shim/response_stream.h"

#include <algorithm>

#include "base/text.h"
#include "base/uuid.h"
#include "net/sse.h"

namespace zuvo::codex {
namespace {

// The digits of a fresh version-4 UUID.
std::string fresh_id(std::string_view prefix) {
  // Without its hyphens the UUID is 32 hex digits, which follow the prefix directly.
  auto uuid = uuid_v4();
  std::erase(uuid, '-');
  return std::string(prefix) + uuid;
}

json::Object message_item(std::string_view id, std::string_view status, json::Array content) {
  return json::object({{"type", "message"},
                       {"id", id},
                       {"role", "assistant"},
                       {"status", status},
                       {"content", std::move(content)}});
}

// A count that is missing or not an unsigned integer becomes 0. The total falls back to the sum: 7
// prompt and 2 completion tokens without a total give 9.
json::Object responses_usage(json::View usage) {
  auto count = [](json::View number) { return number.u64().value_or(0); };
  auto input = count(usage["prompt_tokens"]);
  auto output = count(usage["completion_tokens"]);
  auto cached = count(usage["prompt_tokens_details"]["cached_tokens"]);
  auto reasoning = count(usage["completion_tokens_details"]["reasoning_tokens"]);
  return json::object({{"input_tokens", input},
                       {"input_tokens_details", json::object({{"cached_tokens", cached}})},
                       {"output_tokens", output},
                       {"output_tokens_details", json::object({{"reasoning_tokens", reasoning}})},
                       {"total_tokens", usage["total_tokens"].u64().value_or(input + output)}});
}

// A model that ignored the schema has given the input itself.
std::string custom_tool_input(const std::string& arguments) {
  // The arguments {"input": "PATCH"} give PATCH. Arguments that are not JSON, or have no text
  // under "input", are returned whole.
  auto parsed = json::parse(arguments);
  return parsed ? json::View(*parsed)["input"].text_or(arguments) : arguments;
}

}  // namespace

ResponsesStream::ResponsesStream(std::string model, ToolKinds tool_kinds)
    : response_id_(fresh_id("resp_")), model_(std::move(model)), tool_kinds_(std::move(tool_kinds)) {
  // This takes sequence number 0 and waits in frames_, so there is something to send before the
  // first chunk arrives.
  emit("response.created", json::object({{"response", response_object("in_progress")}}));
}

void ResponsesStream::push_chunk(json::View chunk) {
  if (ended_) return;
  // An error ends the stream before the rest of its chunk is looked at. It may be an object or
  // bare text: {"error": "busy"} gives the message "busy" and the code "upstream_error".
  if (auto error = chunk["error"]; error.has_value()) {
    return fail(error["message"].or_else(error).text_or("the model stream failed"),
                error["code"].text_or("upstream_error"));
  }
  // Usage is kept for the last event. A later object replaces an earlier one, and a null leaves it
  // alone.
  if (chunk["usage"].object()) usage_ = responses_usage(chunk["usage"]);

  auto choice = chunk["choices"][0];
  if (auto reason = choice["finish_reason"].text()) finish_reason_ = *reason;
  // Text goes before the calls of the same chunk, since gather_call() closes the text item.
  if (auto piece = choice["delta"]["content"].text(); piece && !piece->empty()) add_text(*piece);
  for (json::View delta : choice["delta"]["tool_calls"].items()) gather_call(delta);
}

void ResponsesStream::finish() {
  // The exchange sets the flag and tells whether it was set already, so the stream gets only one
  // closing event.
  if (std::exchange(ended_, true)) return;
  close_text_item();
  for (const auto& call : calls_) {
    // A call that never got a name is left out, as nothing says which tool it is for.
    if (!call.name.empty()) emit_call(call);
  }

  // Any other finish reason, or none at all, counts as completed.
  bool cut_short = finish_reason_ == "length" || finish_reason_ == "content_filter";
  auto response = response_object(cut_short ? "incomplete" : "completed");
  if (usage_) response["usage"] = *usage_;
  if (cut_short) {
    response["incomplete_details"] =
        json::object({{"reason", finish_reason_ == "length" ? "max_output_tokens" : "content_filter"}});
  }
  emit(cut_short ? "response.incomplete" : "response.completed", json::object({{"response", response}}));
}

void ResponsesStream::fail(std::string_view message, std::string_view code) {
  if (std::exchange(ended_, true)) return;
  // Gathered calls are not sent after a failure, and an open text item gets no "done" event.
  auto response = response_object("failed");
  response["error"] = json::object({{"code", code}, {"message", message}});
  emit("response.failed", json::object({{"response", response}}));
}

void ResponsesStream::add_text(std::string_view piece) {
  // The first piece opens the item and takes its output index. Text that follows a tool call opens
  // a new one, because the call has closed the last.
  if (!text_item_) {
    text_item_ = {fresh_id("msg_"), next_output_index_++};
    emit("response.output_item.added",
         json::object({{"output_index", text_item_->output_index},
                       {"item", message_item(text_item_->id, "in_progress", json::array())}}));
  }
  // The full text is kept because the "done" event repeats it.
  text_item_->text += piece;
  emit("response.output_text.delta", json::object({{"item_id", text_item_->id},
                                                   {"output_index", text_item_->output_index},
                                                   {"content_index", 0},
                                                   {"delta", piece}}));
}

void ResponsesStream::close_text_item() {
  // Emptying the member first lets this be called again without a second "done" event.
  auto item = std::exchange(text_item_, std::nullopt);
  if (!item) return;
  auto part = json::object({{"type", "output_text"}, {"text", item->text}, {"annotations", json::array()}});
  emit("response.output_item.done",
       json::object({{"output_index", item->output_index},
                     {"item", message_item(item->id, "completed", json::array({part}))}}));
}

void ResponsesStream::gather_call(json::View delta) {
  close_text_item();
  // The reference points into calls_ and holds only until the vector grows, so it must not be kept
  // across another call_for().
  auto& call = call_for(delta);
  // The latest index wins. A fragment with the new index 2 that continued the last call makes
  // later fragments with index 2 find that call too.
  call.index = delta["index"].u64();
  // A name replaces the one before it, while arguments are joined piece by piece.
  if (auto name = delta["function"]["name"].text_or(); !name.empty()) call.name = name;
  call.arguments += delta["function"]["arguments"].text().value_or("");
}

// Vendors tell calls apart by id, by index, or by neither.
auto ResponsesStream::call_for(json::View delta) -> PendingCall& {
  // An id decides alone. Two calls with different ids stay apart even if they share an index.
  if (auto id = delta["id"].text_or(); !id.empty()) {
    auto known = std::ranges::find(calls_, id, &PendingCall::id);
    return known != calls_.end() ? *known : calls_.emplace_back(PendingCall{id});
  }
  auto index = delta["index"].u64();
  // Searching from the back finds the newest call when an index is used again. A fragment without
  // an index matches the newest call that has none either.
  auto same_index = std::ranges::find(calls_.rbegin(), calls_.rend(), index, &PendingCall::index);
  if (same_index != calls_.rend()) return *same_index;
  // An unknown index starts a call only if a name comes with it; otherwise the fragment continues
  // the last call. With no calls yet one is always started, since back() needs an element.
  bool starts_a_call = calls_.empty() || (index && !delta["function"]["name"].text_or().empty());
  return starts_a_call ? calls_.emplace_back(PendingCall{fresh_id("call_")}) : calls_.back();
}

void ResponsesStream::emit_call(const PendingCall& call) {
  const bool is_custom = tool_kinds_.custom.contains(call.name);
  const std::string_view input_key = is_custom ? "input" : "arguments";
  const std::string input_events =
      is_custom ? "response.custom_tool_call_input" : "response.function_call_arguments";
  std::string input = text::is_blank(call.arguments) ? "{}" : call.arguments;
  // This reads the raw arguments and not the "{}" put in for blank ones, so a custom tool called
  // with nothing gets empty text.
  if (is_custom) input = custom_tool_input(call.arguments);

  const auto id = fresh_id("fc_");
  const auto index = next_output_index_++;
  // The first event shows the item with empty input; the input is filled in for the last one
  // below.
  auto item = json::object({{"type", is_custom ? "custom_tool_call" : "function_call"},
                            {"id", id},
                            {"call_id", call.id},
                            {"name", call.name},
                            {input_key, ""},
                            {"status", "completed"}});
  // The model called the flat name, and Codex needs the two parts back: "mcp__zuvo__note" becomes
  // "_note" in the namespace "mcp__zuvo__".
  if (auto found = tool_kinds_.namespaced.find(call.name);
      !is_custom && found != tool_kinds_.namespaced.end()) {
    item["namespace"] = found->second.name_space;
    item["name"] = found->second.name;
  }

  emit("response.output_item.added", json::object({{"output_index", index}, {"item", item}}));
  emit(input_events + ".delta", json::object({{"item_id", id}, {"output_index", index}, {"delta", input}}));
  emit(input_events + ".done", json::object({{"item_id", id}, {"output_index", index}, {input_key, input}}));
  item[input_key] = input;
  emit("response.output_item.done", json::object({{"output_index", index}, {"item", item}}));
}

void ResponsesStream::emit(std::string_view type, json::Object members) {
  // The type stands both in the JSON and as the name of the frame. Numbers start at 0 and rise by
  // one without gaps, so events must not be framed anywhere else.
  members["type"] = type;
  members["sequence_number"] = json::to_value(next_sequence_number_++);
  frames_ += net::sse_frame(type, json::write(members));
}

json::Object ResponsesStream::response_object(std::string_view status) const {
  return json::object({{"id", response_id_}, {"object", "response"}, {"model", model_}, {"status", status}});
}

}  // namespace zuvo::codex
