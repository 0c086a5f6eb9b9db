// The chats of the chat area, and their messages.
#include <algorithm>
#include <ranges>

#include "base/uuid.h"
#include "gateway/conversations.h"
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

constexpr std::size_t default_page_size = 50;

// The first parameter is the part of the path that the route's star matched. A caller that will
// write the chat back takes the lock before this read, or a change made in between would be lost.
Served<json::Object> named_chat(Request& request) {
  auto chat = TRY(request.services.records->get(chat_collection, request.parameters[0]));
  if (!chat) return refuse(404, "This chat no longer exists.");
  return *std::move(chat);
}

// A new chat has no message record until its first write, so a missing record means an empty list
// and not an error.
Served<json::Array> messages_of_named_chat(Request& request) {
  auto record = TRY(request.services.records->get(message_collection, request.parameters[0]));
  return record ? std::move((*record)["messages"].get_array()) : json::Array();
}

// A filter that the query leaves out lets every chat pass. One that is given must match exactly,
// so a chat without a projectId fails any projectId filter, and globalOnly keeps just such chats.
bool is_wanted(const Request& request, json::View chat) {
  if (request.query("globalOnly") == "true" && chat["projectId"].text()) return false;
  return std::ranges::all_of(std::array{"variant", "projectId", "avatarId"}, [&](std::string_view field) {
    auto wanted = request.query(field);
    return !wanted || chat[field].text() == *wanted;
  });
}

// Pinned ones first, then the newest. The cursor is a position.
Answer list_chats(Request& request) {
  auto chats = TRY(request.services.records->list(chat_collection));
  std::erase_if(chats, [&](const json::Object& chat) { return !is_wanted(request, json::View(chat)); });
  // The greater-than order puts true before false and later times before earlier ones. The id
  // settles equal times, so that a position means the same chat from one page to the next while
  // nothing changes.
  std::ranges::sort(chats, std::greater(), [](const json::Object& record) {
    json::View chat(record);
    return std::tuple(chat["isPinned"].boolean(), chat["updatedAt"].text(), chat["id"].text());
  });
  // Both ends are held within the list. With 120 chats and a limit of 50, cursor 100 gives 100 to
  // 120 and no next cursor, and a cursor past the end gives an empty page. Taking the smaller of
  // the limit and what remains also keeps a huge limit from overflowing the sum.
  auto first = std::min(request.number("cursor", 0), chats.size());
  auto end = first + std::min(request.number("limit", default_page_size), chats.size() - first);
  return json::object(
      {{"items", json::Array(chats.begin() + first, chats.begin() + end)},
       {"nextCursor", end < chats.size() ? std::optional(std::to_string(end)) : std::nullopt}});
}

// Creating a chat again changes nothing, so that a caller may retry.
Answer create_chat(Request& request) {
  auto body = TRY(request.json_body());
  // A retry finds the first chat only if the caller chose the id; without one, each call makes a
  // new chat.
  auto id = json::View(body)["id"].text_or(uuid_v4());
  // The lock spans the lookup and the write, so two calls with the same id cannot both find
  // nothing and write.
  auto lock = request.services.records->lock();
  if (auto existing = TRY(request.services.records->get(chat_collection, id))) return *existing;

  auto chat = json::object(
      {{"id", id}, {"variant", "chat"}, {"messageCount", 0}, {"editVersion", 0}, {"isPinned", false}});
  take_texts(chat, body, {"title", "variant", "model", "modelColor", "projectId", "avatarId"});
  chat["updatedAt"] = timestamp();
  TRY(request.services.records->put(chat_collection, id, chat));
  return chat;
}

// The time of the last update is left as it was, so a new title does not move the chat up the
// list.
Answer change_chat(Request& request) {
  auto body = TRY(request.json_body());
  auto lock = request.services.records->lock();
  auto chat = TRY(named_chat(request));
  take_texts(chat, body, {"title"});
  if (auto pinned = json::View(body)["isPinned"].boolean()) {
    chat["isPinned"] = *pinned;
    chat["pinnedAt"] = json::to_value(*pinned ? std::optional(timestamp()) : std::nullopt);
  }
  TRY(request.services.records->put(chat_collection, request.parameters[0], chat));
  return chat;
}

// The chat is not looked up first, so an unknown id gets no 404 here. The summary and the messages
// are removed in one step, which leaves no messages without a chat.
Answer delete_chat(Request& request) {
  auto lock = request.services.records->lock();
  TRY(request.services.records->apply(removing_chat(request.parameters[0])));
  return request.respond(204);
}

// The newest ones.
Answer list_messages(Request& request) {
  // Only the check matters here: without it, an unknown chat would look like one with no messages.
  TRY(named_chat(request));
  auto messages = TRY(messages_of_named_chat(request));
  // This counts the messages left out at the front. With 80 messages and a limit of 50 it is 30:
  // the first 30 are erased and the next cursor is "30". A limit above the size gives 0 and no
  // cursor.
  auto older = messages.size() - std::min(request.number("limit", default_page_size), messages.size());
  messages.erase(messages.begin(), messages.begin() + older);
  return json::object({{"messages", std::move(messages)},
                       {"nextCursor", older > 0 ? std::optional(std::to_string(older)) : std::nullopt}});
}

// Keeps the messages before `fromSortOrder` and puts `added` after them.
Answer replace_tail(Request& request, const json::Object& body, json::Array added) {
  auto lock = request.services.records->lock();
  auto chat = TRY(named_chat(request));
  // A caller that sends no ifEditVersion is compared with the current version itself and so
  // passes. One that read version 3 while the chat is now at 4 is refused, and nothing is written.
  auto version = json::View(chat)["editVersion"].u64().value_or(0);
  if (json::View(body)["ifEditVersion"].u64().value_or(version) != version)
    return refuse(409, "This conversation changed since generation started.");

  auto messages = TRY(messages_of_named_chat(request));
  // A position past the end is drawn back to it, so the new messages are appended and leave no
  // gap. A missing one counts as 0 and replaces the whole conversation.
  auto position = std::min<std::size_t>(json::View(body)["fromSortOrder"].u64().value_or(0), messages.size());
  for (auto& message : added) {
    // A chat is written back whole after each turn, and its earlier messages keep their times.
    if (position == messages.size()) messages.emplace_back(nullptr);
    // The old message at this position gives its time before it is overwritten below. At the end
    // of the list that is the null just added, which has no time, so the message gets the present
    // one.
    message.get_object()["createdAt"] = json::View(messages[position])["createdAt"].text_or(timestamp());
    message.get_object()["sortOrder"] = position;
    messages[position++] = std::move(message);
  }
  // Whatever lies beyond the last new message goes. With five messages, position 3 and one new
  // message, the fourth is replaced and the fifth dropped. For a truncation the loop does not run,
  // and this line does all the cutting.
  messages.resize(position);

  take_texts(chat, body, {"title"});
  chat["messageCount"] = position;
  chat["editVersion"] = version + 1;
  chat["updatedAt"] = timestamp();
  const auto& id = request.parameters[0];
  // The count and version in the summary describe the messages, so both records go in one step.
  TRY(request.services.records->apply(
      {Records::putting(chat_collection, id, chat),
       Records::putting(message_collection, id, json::object({{"messages", std::move(messages)}}))}));
  return chat;
}

// The shape is checked before anything is changed, because replace_tail treats each message as an
// object. An empty list passes, and then only cuts the conversation at the position.
Answer write_messages(Request& request) {
  auto body = TRY(request.json_body());
  auto* messages = body["messages"].if_array();
  auto is_message = [](const json::Value& message) {
    return json::View(message)["role"].text() && json::View(message)["content"].text();
  };
  if (messages == nullptr || !std::ranges::all_of(*messages, is_message))
    return refuse(400, "Each message needs a role and a content.");
  return replace_tail(request, body, std::move(*messages));
}

Answer truncate_messages(Request& request) {
  auto body = TRY(request.json_body());
  // replace_tail would read a missing position as 0 and drop every message, so a truncation has to
  // name it.
  if (!json::View(body)["fromSortOrder"].u64()) return refuse(400, "The request names no position.");
  return replace_tail(request, body, {});
}

}  // namespace

void add_conversation_routes(Routes& routes) {
  routes.add("GET", "/conversations", list_chats);
  routes.add("POST", "/conversations", create_chat);
  routes.add("PATCH", "/conversations/*", change_chat);
  routes.add("DELETE", "/conversations/*", delete_chat);
  routes.add("GET", "/conversations/*/messages", list_messages);
  routes.add("PUT", "/conversations/*/messages", write_messages);
  routes.add("POST", "/conversations/*/messages/truncate", truncate_messages);
}

}  // namespace zuvo::gateway
