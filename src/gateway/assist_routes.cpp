// Small jobs for a quick model: the next message, the code at the cursor, a commit message.
#include "base/regex.h"
#include "base/text.h"
#include "gateway/model_call.h"
#include "gateway/resources.h"

namespace zuvo::gateway {
namespace {

// Models fence an answer even when told not to.
std::string without_fence(std::string_view answer) {
  // Anchored at both ends, so only an answer that is fenced as a whole is unwrapped: "```cpp\nx =
  // 1;\n```" gives "x = 1;". One with words before or after the fence is returned as it came.
  static const Regex fenced(R"((?s)^\s*```[^\n]*\n(.*?)\n?```\s*$)");
  auto match = fenced.find(answer);
  return std::string(match ? (*match)[1] : answer);
}

Answer suggest_next(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  std::string conversation;
  for (json::View message : body["messages"].items())
    conversation += fmt::format("{}: {}\n", message["role"].text_or(), message["content"].text_or());
  for (json::View step : body["plan"].items())
    conversation += fmt::format("Plan: [{}] {}\n", step["status"].text_or(), step["title"].text_or());

  auto answer = TRY(ask_small_model(request, "Suggestion", resources::next_message_md, conversation));
  // The inner trim comes first, or a leading blank line would be taken as the suggestion. Quotes
  // go before the test for NONE, so a quoted NONE also becomes the empty string.
  auto suggestion = text::trim(text::first_line(text::trim(answer)), "\"");
  return json::object({{"suggestion", suggestion == "NONE" ? "" : suggestion}});
}

Answer complete_code(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  // With prefix "f(" and suffix ")" the text after the heading is "f(<CURSOR>)". Missing members
  // read as empty text.
  auto file = fmt::format("{} ({})\n\n{}<CURSOR>{}", body["path"].text_or(), body["language"].text_or(),
                          body["prefix"].text_or(), body["suffix"].text_or());
  auto answer = TRY(ask_small_model(request, "Code completion", resources::code_completion_md, file));
  // Not trimmed, unlike the commit message, since spaces and line breaks at either end are part of
  // the code to insert.
  return json::object({{"completion", without_fence(answer)}});
}

Answer write_commit_message(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  std::string change;
  // One line for each file, such as "src/a.cpp (+3 -0)", where a missing count reads as 0. Without
  // "files" the patch alone is sent.
  for (json::View file : body["files"].items())
    change += fmt::format("{} (+{} -{})\n", file["path"].text_or(), file["additions"].u64().value_or(0),
                          file["deletions"].u64().value_or(0));
  change += "\n" + body["patch"].text_or();
  auto answer = TRY(ask_small_model(request, "Commit message", resources::commit_message_md, change));
  // The fence has to come off before the trim, which then also removes blank space that stood
  // inside it.
  return json::object({{"message", text::trim(without_fence(answer))}});
}

}  // namespace

void add_assist_routes(Routes& routes) {
  routes.add("POST", "/zuvo/suggest-next", suggest_next);
  routes.add("POST", "/code-complete", complete_code);
  routes.add("POST", "/webagent-assist/commit-message", write_commit_message);
}

}  // namespace zuvo::gateway
