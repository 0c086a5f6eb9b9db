#include "agent/engines/codex/client.h"

namespace zuvo::codex {
namespace {

std::unexpected<Error> closed() {
  return fail("the Codex process is not running");
}

}  // namespace

Result<json::Value> CodexClient::request(std::string_view method, json::Object params, Duration timeout,
                                         const Cancel& cancel) {
  const auto id = next_id_++;
  auto limit = cancel.with_timeout(timeout);
  if (write(json::object({{"id", id}, {"method", method}, {"params", std::move(params)}}), limit)) {
    while (auto line = read(limit)) {
      json::View answer(*line);
      if (keep_if_message(answer) || answer["id"].u64() != id) continue;
      if (!answer["error"].exists()) return answer["result"].copy();
      return fail("Codex refused {}: {}", method, answer["error"]["message"].text_or("unknown error"));
    }
  }
  if (limit.timed_out()) return fail("Codex did not answer {} in time", method);
  return closed();
}

Result<> CodexClient::notify(std::string_view method, const Cancel& cancel) {
  return write(json::object({{"method", method}}), cancel);
}

Result<> CodexClient::reply(const json::Value& id, json::Object result, const Cancel& cancel) {
  return write(json::object({{"id", id}, {"result", std::move(result)}}), cancel);
}

Result<> CodexClient::reply_error(const json::Value& id, int code, std::string_view message,
                                  const Cancel& cancel) {
  return write(json::object({{"id", id}, {"error", json::object({{"code", code}, {"message", message}})}}),
               cancel);
}

std::optional<ServerMessage> CodexClient::next(const Cancel& cancel) {
  while (incoming_.empty()) {
    auto line = read(cancel);
    if (!line) return std::nullopt;
    keep_if_message(*line);
  }
  auto message = std::move(incoming_.front());
  incoming_.pop_front();
  return message;
}

Result<> CodexClient::write(const json::Object& message, const Cancel& cancel) {
  if (!process_.write_line(json::write(message), cancel)) return closed();
  return {};
}

std::optional<json::Value> CodexClient::read(const Cancel& cancel) {
  if (cancel.cancelled()) return std::nullopt;
  auto line = process_.read_line(cancel);
  if (!line) return std::nullopt;
  return json::parse(*line).value_or(json::Value());
}

bool CodexClient::keep_if_message(json::View line) {
  auto method = line["method"].string();
  if (!method) return false;
  auto& message = incoming_.emplace_back();
  message.method = *method;
  message.params = line["params"].copy();
  if (line["id"].exists()) message.id = line["id"].copy();
  return true;
}

}  // namespace zuvo::codex
