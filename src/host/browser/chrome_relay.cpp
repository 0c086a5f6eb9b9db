#include "host/browser/chrome_relay.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::host {
namespace {

constexpr std::size_t max_device_id_bytes = 64;
constexpr std::size_t max_answer_bytes = 32 << 20;

bool is_device_id(std::string_view id) {
  return !id.empty() && id.size() <= max_device_id_bytes && std::ranges::all_of(id, [](char character) {
    return text::is_ascii_alphanumeric(character) || character == '-' || character == '_';
  });
}

}  // namespace

Result<ChromeRelay> ChromeRelay::to(const ChromeTarget& target, ChromeService service) {
  if (!is_device_id(target.device_id))
    return fail("Invalid Chrome device. Choose it under Settings → Browser use.");
  return ChromeRelay(target, std::move(service));
}

ChromeRelay::ChromeRelay(const ChromeTarget& target, ChromeService service)
    : service_(std::move(service)),
      url_(fmt::format("{}/browser-link/browsers/{}/call", service_.url, target.device_id)),
      run_id_(target.run_id) {}

ChromeCallResult ChromeRelay::call(const ChromeCall& call, const Cancel& cancel) const {
  auto body = json::object({{"action", call.action}, {"args", call.arguments}, {"runId", run_id_}});
  if (call.expected_origin) body["expectedOrigin"] = *call.expected_origin;

  auto token = service_.access_token(cancel);
  if (!token) return fail(ChromeCallError{401, "Sign in to Zuvo to use Chrome."});

  auto limit = cancel.with_timeout(call.timeout);
  auto response =
      client_.send({.method = "POST",
                    .url = url_,
                    .headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}},
                    .body = json::write(body)},
                   limit);
  if (!response)
    return fail(ChromeCallError{
        504,
        "Chrome could not be reached. If an action was in flight its result is unknown; do not replay it."});

  json::Value answer =
      json::parse(response->read_all(max_answer_bytes, limit).value_or("")).value_or(nullptr);
  return chrome_call_reply(response->status(), answer);
}

ChromeCallResult chrome_call_reply(int status, json::View body) {
  if (net::is_success(status)) {
    if (body["ok"].is_true()) return body["result"].copy();
    return fail(ChromeCallError{status, body["error"].text_or("Chrome could not do that.")});
  }
  for (std::string_view key : {"user_message", "error_message", "message"})
    if (auto message = body[key].string()) return fail(ChromeCallError{status, *std::move(message)});
  return fail(ChromeCallError{status, fmt::format("Chrome could not be reached ({}).", status)});
}

}  // namespace zuvo::host
