/*
 * Builds up the script of one reply. Each method writes into `script` and returns the same object,
 * so calls can be chained, and the free functions start such a chain from a default reply. Texts,
 * calls and headers add up in the order given, while the other settings keep only the last value.
 */
#include "support/model_reply.h"

namespace zuvo::testing {

ModelReply& ModelReply::say(std::string text) {
  // Kept apart from earlier texts and not joined to them, as each is a delta of its own.
  script.texts.push_back(std::move(text));
  return *this;
}

ModelReply& ModelReply::think(std::string thinking) {
  script.thinking = std::move(thinking);
  return *this;
}

ModelReply& ModelReply::call(std::string name, std::string arguments, std::string id) {
  script.calls.push_back({std::move(name), std::move(arguments), std::move(id)});
  return *this;
}

ModelReply& ModelReply::usage(std::uint64_t input_tokens, std::uint64_t output_tokens) {
  script.input_tokens = input_tokens;
  script.output_tokens = output_tokens;
  return *this;
}

ModelReply& ModelReply::cost(double usd) {
  script.cost_usd = usd;
  return *this;
}

ModelReply& ModelReply::hit_token_limit() {
  script.hits_limit = true;
  return *this;
}

ModelReply& ModelReply::stall() {
  // stall(), cut() and end_early() share this one field, so the last one called decides.
  script.ending = Ending::Stall;
  return *this;
}

ModelReply& ModelReply::cut() {
  script.ending = Ending::Cut;
  return *this;
}

ModelReply& ModelReply::end_early() {
  script.ending = Ending::EndEarly;
  return *this;
}

ModelReply& ModelReply::header(std::string name, std::string value) {
  script.headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

ModelReply& ModelReply::split(std::size_t piece_bytes) {
  script.piece_bytes = piece_bytes;
  return *this;
}

ModelReply& ModelReply::pause_until(const Cancel& gate) {
  script.gate = gate;
  return *this;
}

ModelReply say(std::string text) {
  return ModelReply().say(std::move(text));
}

ModelReply think(std::string thinking) {
  return ModelReply().think(std::move(thinking));
}

ModelReply call(std::string name, std::string arguments, std::string id) {
  return ModelReply().call(std::move(name), std::move(arguments), std::move(id));
}

ModelReply refuse(int status, std::string body) {
  // The outer braces make the ModelReply and the inner ones its Script, whose other members keep
  // their defaults. With a body set, no stream is made from them.
  return {{.status = status, .body = std::move(body)}};
}

ModelReply raw_reply(std::string body) {
  // Shares refuse() because that sets nothing but the status and the body.
  return refuse(200, std::move(body));
}

}  // namespace zuvo::testing
