// The reply that a chat is writing right now, for a view that comes back to the chat.
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

// The answer tells the writer whether to stop, so a writer learns of a stop request through its
// own writes and needs no second channel.
Answer write_turn(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  return json::object(
      {{"stop", request.services.live_turns.write(request.parameters[0], body["writerId"].text_or(),
                                                  body["text"].string())}});
}

// The writer's id comes in the query here and not in a body. A missing one is passed on as an
// empty text.
Answer end_turn(Request& request) {
  request.services.live_turns.end(request.parameters[0], request.query("writerId").value_or(""));
  return request.respond(204);
}

Answer read_turn(Request& request) {
  auto text = request.services.live_turns.text_of(request.parameters[0]);
  // A null means that no reply is being written. A reply that has begun but is still empty comes
  // back as an object with an empty text.
  if (!text) return json::object({{"live", nullptr}});
  return json::object({{"live", json::object({{"text", *text}})}});
}

// This only leaves the request to stop with the live turns; the text and the turn are not ended
// here.
Answer stop_turn(Request& request) {
  request.services.live_turns.ask_to_stop(request.parameters[0]);
  return request.respond(204);
}

}  // namespace

void add_live_turn_routes(Routes& routes) {
  routes.add("PUT", "/chat-turns/live/*", write_turn);
  routes.add("DELETE", "/chat-turns/live/*", end_turn);
  routes.add("GET", "/chat-turns/live/*", read_turn);
  routes.add("POST", "/chat-turns/live/*/stop", stop_turn);
}

}  // namespace zuvo::gateway
