#include "gateway/live_turns.h"

#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

// A page that was reloaded in the middle of a reply never ends its turn.
constexpr Duration silence_limit = 15s;

Answer write_turn(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  return json::object(
      {{"stop", request.services.live_turns.write(request.parameters[0], body["writerId"].text_or(),
                                                  body["text"].string())}});
}

Answer end_turn(Request& request) {
  request.services.live_turns.end(request.parameters[0], request.query("writerId").value_or(""));
  return request.respond(204);
}

Answer read_turn(Request& request) {
  auto text = request.services.live_turns.text_of(request.parameters[0]);
  if (!text) return json::object({{"live", nullptr}});
  return json::object({{"live", json::object({{"text", *text}})}});
}

Answer stop_turn(Request& request) {
  request.services.live_turns.ask_to_stop(request.parameters[0]);
  return request.respond(204);
}

}  // namespace

bool LiveTurns::write(const std::string& chat, const std::string& writer, std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  auto& turn = turns_[chat];
  if (turn.writer != writer) turn = {.writer = writer};
  if (text) turn.text = *std::move(text);
  turn.heard_at = Clock::now();
  return turn.stop;
}

void LiveTurns::end(const std::string& chat, const std::string& writer) {
  std::lock_guard lock(mutex_);
  if (auto turn = turns_.find(chat); turn != turns_.end() && turn->second.writer == writer)
    turns_.erase(turn);
}

std::optional<std::string> LiveTurns::text_of(const std::string& chat) {
  std::lock_guard lock(mutex_);
  std::erase_if(turns_,
                [](const auto& entry) { return Clock::now() - entry.second.heard_at > silence_limit; });
  auto turn = turns_.find(chat);
  return turn != turns_.end() ? std::optional(turn->second.text) : std::nullopt;
}

void LiveTurns::ask_to_stop(const std::string& chat) {
  std::lock_guard lock(mutex_);
  if (auto turn = turns_.find(chat); turn != turns_.end()) turn->second.stop = true;
}

void add_live_turn_routes(Routes& routes) {
  routes.add("PUT", "/chat-turns/live/*", write_turn);
  routes.add("DELETE", "/chat-turns/live/*", end_turn);
  routes.add("GET", "/chat-turns/live/*", read_turn);
  routes.add("POST", "/chat-turns/live/*/stop", stop_turn);
}

}  // namespace zuvo::gateway
