// One reply of the chat area, streamed as JSON lines.
#include "base/text.h"
#include "gateway/model_call.h"
#include "gateway/resources.h"
#include "gateway/usage_log.h"

namespace zuvo::gateway {
namespace {

constexpr std::uint32_t default_output_tokens = 8192;

// Text returns before the attachment fields are read. A picture or a PDF becomes its own kind of
// block, and any other type becomes a sentence that names the attachment, so the model learns that
// something was there instead of the part silently vanishing.
model::ContentBlock block_of(json::View part) {
  if (part["type"].text() == "text") return model::TextBlock{part["text"].text_or()};
  auto source = model::ContentSource::base64(part["mediaType"].text_or(), part["dataBase64"].text_or());
  if (part["type"].text() == "image") return model::ImageBlock{std::move(source)};
  if (source.media_type == "application/pdf")
    return model::DocumentBlock{std::move(source), part["attachmentId"].string()};
  return model::TextBlock{fmt::format("[The attachment {} is of a kind that cannot be passed to you here.]",
                                      part["attachmentId"].text_or())};
}

// The tools of a chat are called in plain text, so their results travel as the user's text too. Vendors
// refuse empty texts, and some refuse two messages of one role in a row.
void append_message(std::vector<model::Message>& messages, json::View message) {
  model::Blocks blocks;
  // This heading also means that a tool message is never empty below: a tool that returned only
  // blank text still reaches the model as a result with nothing in it.
  if (message["role"].text() == "tool")
    blocks.push_back(model::TextBlock{fmt::format("Result of the tool {}:", message["name"].text_or())});
  // Only blank text parts are dropped. Parts of another type pass whatever their text field holds.
  for (json::View part : message["content"].items())
    if (part["type"].text() != "text" || !text::is_blank(part["text"].text_or()))
      blocks.push_back(block_of(part));
  // Leaving before the role is looked at keeps a blank message from splitting its neighbours:
  // user, blank assistant, user ends as one user message.
  if (blocks.empty()) return;

  auto role = message["role"].text() == "assistant" ? model::Role::Assistant : model::Role::User;
  // Everything but the assistant speaks as the user, so assistant, tool, user gives two messages:
  // the tool's result and the user's words share the second one. The blocks are moved into the
  // last message, whether it was just added or was there before.
  if (messages.empty() || messages.back().role != role) messages.push_back({role, model::Blocks()});
  std::ranges::move(blocks, std::back_inserter(std::get<model::Blocks>(messages.back().content)));
}

// The sections run from the general to the particular: the fixed text, the tools, the user's own
// instructions, the project's, and last the system messages of the chat. A failed read of the
// records ends the whole request.
Served<std::string> instructions_for(Request& request, json::View body) {
  auto& services = request.services;
  std::vector<std::string> sections{"You are Zuvo AI, a helpful assistant.",
                                    std::string(resources::reply_format_md)};
  // Pictures are drawn with the OpenAI key alone, so without it the model is not told of a tool
  // that would fail.
  if (services.vendors[VendorId::OpenAi].has_key()) sections.emplace_back(resources::image_tool_md);
  if (body["enableDocumentTool"].boolean() == true) {
    sections.emplace_back(resources::documents_md);
    // Those instructions promise a picture search, which only the hosted service has.
    sections.emplace_back(resources::no_picture_search_md);
  }
  sections.push_back(TRY(personal_instructions(*services.records)));
  if (auto project = body["projectId"].text())
    sections.push_back(TRY(project_instructions(*services.records, *project)));
  for (json::View message : body["messages"].items())
    if (message["role"].text() == "system") sections.push_back(message["content"][0]["text"].text_or());
  // A missing text arrives here as an empty section. It must go before the join, which would
  // otherwise leave a run of blank lines in its place.
  std::erase(sections, "");
  return text::join(sections, "\n\n");
}

Served<model::CompletionRequest> completion_for(Request& request, json::View body) {
  model::CompletionRequest completion{
      .model = body["model"].text_or(),
      .system = TRY(instructions_for(request, body)),
      .max_tokens = static_cast<std::uint32_t>(body["maxOutputTokens"].u64().value_or(default_output_tokens)),
  };
  // instructions_for has already put the system messages into the system text, so they are left
  // out here.
  for (json::View message : body["messages"].items())
    if (message["role"].text() != "system") append_message(completion.messages, message);
  // This is checked after the messages are built, so a request whose messages are all blank or all
  // from the system is refused too.
  if (completion.model.empty() || completion.messages.empty())
    return refuse(400, "The request needs a model and a message.");
  // The effort chosen beside the chat's model picker is kept with the account; a client sends it only to a
  // model that takes one.
  if (auto effort = TRY(chat_reasoning_effort(*request.services.records)))
    completion.options["reasoning_effort"] = *effort;
  return completion;
}

// The status is held back until there is a first line to send. A call that fails before any text
// can therefore still answer with a proper HTTP error, while one that fails midway can only report
// it as a line of the stream.
Answer stream_reply(Request& request) {
  auto body = TRY(request.json_body());
  ModelCall call{"chat", "zuvo_desktop", TRY(completion_for(request, json::View(body)))};
  auto send = [&](const json::Object& line) {
    if (!request.answered) request.begin(200, {{"content-type", "application/x-ndjson"}});
    request.exchange.write(json::write(line) + "\n");
  };

  auto usage = call_model(request, call, [&](std::string_view piece) {
    send(json::object({{"type", "delta"}, {"text", piece}}));
  });
  // The usage is the last line of a good reply. If the model sent no text, it is also the first,
  // and opens the answer.
  if (usage) {
    send(json::object({{"type", "usage"},
                       {"promptTokens", usage->input_tokens},
                       {"completionTokens", usage->output_tokens},
                       {"cacheReadTokens", usage->details.cache_read_input_tokens},
                       {"cacheWriteTokens", usage->details.cache_creation_input_tokens},
                       {"costUsdMicros", cost_usd_micros(call.completion.model, *usage)}}));
  } else {
    if (!request.answered) return fail(usage.error());
    send(json::object({{"type", "error"}, {"user_message", usage.error().user_message}}));
  }
  // The empty answer returned after this is not written out, because handle() leaves a request
  // alone once it has been answered.
  request.exchange.finish();
  return {};
}

}  // namespace

void add_chat_routes(Routes& routes) {
  routes.add("POST", "/agent/v1/chat/stream", stream_reply);
}

}  // namespace zuvo::gateway
