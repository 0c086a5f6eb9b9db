// The one account: who it is, its settings and what it remembers.
#include "base/text.h"
#include "gateway/services.h"
#include "os/environment.h"

namespace zuvo::gateway {
namespace {

constexpr std::string_view account = "account";
constexpr std::string_view memories = "memories";

// A document that was never stored reads as an empty object, so a new account needs no setup. Only
// a failure of the store itself is an error.
Served<json::Object> read_document(Request& request, std::string_view id) {
  return TRY(request.services.records->get(account, id)).value_or(json::Object());
}

// The document, with the members of a PATCH put over it.
Served<json::Object> read_or_patch(Request& request, std::string_view id) {
  if (request.exchange.method() != "PATCH") return read_document(request, id);
  auto changes = TRY(request.json_body());
  // Held from the read to the write, so that two PATCHes at once cannot both start from the old
  // document and lose one of the changes. The body is read before this, so a slow or malformed one
  // never holds the lock.
  auto lock = request.services.records->lock();
  auto document = TRY(read_document(request, id));
  // Only top-level members are merged: a nested object is replaced whole, and null is stored as
  // null. {"a": 1, "b": 2} patched with {"b": null} becomes {"a": 1, "b": null}.
  for (const auto& change : changes) document[change.key()] = change.value();
  TRY(request.services.records->put(account, id, document));
  return document;
}

Answer me(Request& request) {
  auto settings = TRY(read_document(request, "settings"));
  auto user = os::env("USER").value_or("you");
  return json::object({{"id", "local"},
                       {"email", user + "@localhost"},
                       {"name", json::View(settings)["name"].text_or(user)}});
}

// With no organization, the admin's default is the service's own, and the user's mode holds only while they
// override it. Both are worked out afresh for every answer, never stored.
Answer user_settings(Request& request) {
  constexpr std::string_view service_default_mode = "full";
  auto settings = TRY(read_or_patch(request, "settings"));
  json::View view(settings);
  auto effective = view["chatRequestModeOverride"].is_true()
                       ? view["chatRequestMode"].text_or(service_default_mode)
                       : std::string(service_default_mode);
  // Assigned, not emplaced, so that members of these names sent in a PATCH cannot show through in
  // the answer. `effective` is its own string by now, so changing `settings` does not disturb it.
  settings["adminDefaultChatRequestMode"] = json::to_value(service_default_mode);
  settings["effectiveChatRequestMode"] = json::to_value(effective);
  return settings;
}

Answer personalization(Request& request) {
  auto document = TRY(read_or_patch(request, "personalization"));
  // emplace fills in a default only where the user has stored nothing, while the count below is
  // always set anew. All three go into the answer alone, after any PATCH has been written.
  document.emplace("baseStyleTone", "default");
  document.emplace("memoryEnabled", true);
  document["memoryCount"] = json::to_value(TRY(request.services.records->list(memories)).size());
  return document;
}

Answer list_memories(Request& request) {
  return json::to_value(TRY(request.services.records->list(memories)));
}

Answer forget(Request& request) {
  TRY(request.services.records->remove(memories, request.parameters[0]));
  return request.respond(204);
}

}  // namespace

// Lines come in the order of `facts`. {"nickname": "Ada"} gives the heading, a blank line and "-
// Wants to be called: Ada". With nothing to tell, the result is an empty string without a heading.
// The value "default" is skipped in every field, as it is what personalization() answers for a
// tone that was not chosen.
Served<std::string> personal_instructions(Records& records) {
  constexpr std::pair<std::string_view, std::string_view> facts[] = {
      {"nickname", "Wants to be called"},
      {"occupation", "Occupation"},
      {"aboutYou", "In their own words"},
      {"baseStyleTone", "Prefers answers in this tone"},
  };
  auto document = TRY(records.get(account, "personalization")).value_or(json::Object());
  std::string lines;
  for (auto [field, label] : facts)
    if (auto value = json::View(document)[field].text_or(); !value.empty() && value != "default")
      lines += fmt::format("\n- {}: {}", label, value);
  return lines.empty() ? lines : "## About the user\n" + lines;
}

// A missing, null or unknown level, such as "xhigh", is no error: it gives nullopt, and the caller
// has no effort to pass on.
Served<std::optional<std::string>> chat_reasoning_effort(Records& records) {
  constexpr std::string_view levels[] = {"low", "medium", "high"};
  auto settings = TRY(records.get(account, "settings")).value_or(json::Object());
  auto effort = json::View(settings)["defaultEffort"].text_or();
  if (!text::is_one_of(effort, levels)) return std::nullopt;
  return effort;
}

// GET and PATCH share a handler because read_or_patch looks at the method. No access is named, so
// all of these need a signed-in caller.
void add_account_routes(Routes& routes) {
  routes.add("GET", "/agent/v1/auth/me", me);
  routes.add("GET", "/user-settings", user_settings);
  routes.add("PATCH", "/user-settings", user_settings);
  routes.add("GET", "/personalization", personalization);
  routes.add("PATCH", "/personalization", personalization);
  routes.add("GET", "/memory", list_memories);
  routes.add("DELETE", "/memory/*", forget);
}

}  // namespace zuvo::gateway
