/*
 * Takes each request of Codex through a route check, translation, the call upstream and the reply.
 * A failure before the reply begins travels as an UpstreamFailure to the handler in start(), which
 * writes it as JSON. An answer from upstream goes to stream_answer() or pass_refusal_on(),
 * depending on its status, and these write the reply themselves. Once the event stream has begun,
 * a failure can only be told as an event in it. The token that forward() sent is handed on so that
 * it can be cut out of what comes back.
 */
#include "agent/engines/codex/shim/shim.h"

#include "agent/engines/bridge/json_reply.h"
#include "agent/runs/run_options.h"
#include "base/charset.h"
#include "base/text.h"
#include "net/sse.h"
#include "os/file.h"

namespace zuvo::codex {
namespace {

using bridge::UpstreamFailure;

// Refusals made here are not recorded in upstream_, so take_error() does not learn of them from
// this.
std::unexpected<UpstreamFailure> refuse(int status, std::string message, std::string code) {
  return fail(UpstreamFailure{status, std::move(message), std::move(code)});
}

json::Object error_details(const UpstreamFailure& failure) {
  return json::object({{"message", failure.message}, {"type", "error"}, {"code", failure.code}});
}

// The order of the places is their priority.
std::optional<std::string> first_text(std::initializer_list<json::View> places) {
  for (auto place : places) {
    if (place.text()) return place.string();
  }
  return std::nullopt;
}

// A body that is not JSON becomes a null value in which no field is found. The message is then the
// trimmed body, up to 2000 characters, or "HTTP 503" if a reply with that status is blank.
UpstreamFailure parse_upstream_error(std::string_view body, int status) {
  auto parsed = json::parse(body).value_or(json::Value());
  json::View reply(parsed);
  // "error" may be the text itself or an object that holds it: {"error": {"message": "pay",
  // "code": "credit"}} gives "pay" and "credit".
  auto message =
      first_text({reply["user_message"], reply["message"], reply["error"], reply["error"]["message"]});
  if (!message)
    message = text::is_blank(body) ? fmt::format("HTTP {}", status)
                                   : std::string(text::first_chars(text::trim(body), 2000));
  return {status, *message, first_text({reply["code"], reply["error"]["code"]}).value_or("upstream_error")};
}

}  // namespace

Result<std::unique_ptr<Shim>> Shim::start(ShimConfig config) {
  // The constructor is private, which rules out make_unique. The object stays at one address, as
  // the handler below keeps a reference to it.
  std::unique_ptr<Shim> shim(new Shim(std::move(config)));
  auto handler = [&self = *shim](net::HttpExchange& exchange) {
    if (auto served = self.serve(exchange); !served)
      bridge::respond_json(exchange, served.error().status,
                           json::object({{"error", error_details(served.error())}}));
  };
  // server_ is the last member and so the first to be destroyed, while the members that the
  // handler uses still exist.
  shim->server_ =
      TRY(with_prefix("could not open the local model bridge: ", net::HttpServer::start(handler)));
  return shim;
}

auto Shim::serve(net::HttpExchange& exchange) -> Served<> {
  auto route = path_.rest_of(exchange.path());
  if (exchange.method() == "GET" && route == "/models") {
    bridge::respond_json(exchange, 200, json::object({{"models", json::array()}}));
    return {};
  }
  if (exchange.method() != "POST" || route != "/responses") return refuse(404, "not found", "not_found");

  auto request = TRY(read_request(exchange));
  // This stays empty if the upstream needs no token.
  std::string token;
  auto response = TRY(forward(request.body, exchange.cancel(), token));
  if (response.ok()) {
    stream_answer(response, std::move(request.tool_kinds), exchange, token);
  } else {
    pass_refusal_on(response, exchange, token);
  }
  // Both branches see to their own reply, even for a refusal from upstream, so the handler must
  // not write another.
  return {};
}

auto Shim::read_request(net::HttpExchange& exchange) const -> Served<ChatRequestTranslation> {
  // A missing header means an uncompressed body. The check comes before the body is read.
  if (exchange.headers().get("content-encoding").value_or("identity") != "identity")
    return refuse(415, "compressed request bodies are not supported", "unsupported_encoding");
  auto text = exchange.read_body(bridge::max_model_request_bytes);
  if (!text) return refuse(413, "request body too large", "too_large");
  auto request = json::parse(*text);
  if (!request) return refuse(400, "invalid JSON: " + request.error().message, "bad_request");
  auto translation = responses_to_chat_request(*request);
  if (!translation) return refuse(400, translation.error().message, "bad_request");

  auto& body = translation->body;
  // This replaces the model that Codex named, though the translation has already refused a request
  // that names none.
  body["model"] = config_.model;
  if (config_.service_tier && !config_.service_tier->empty()) body["service_tier"] = *config_.service_tier;
  // The effort is read from the request as Codex sent it. " High" goes upstream as "high", and a
  // value that the check does not accept is left out.
  auto effort = runs::reasoning_effort_check(json::View(*request)["reasoning"]["effort"].text());
  if (effort && config_.forward_reasoning_effort) body["reasoning_effort"] = json::name_of(*effort);
  return *std::move(translation);
}

auto Shim::forward(const json::Object& body, const Cancel& cancel, std::string& token)
    -> Served<net::HttpResponse> {
  // The text is logged before it is moved into the call below.
  auto text = json::write(body);
  trace("--- request\n", text);

  auto headers = upstream_.run_headers();
  headers.add("content-type", "application/json");
  if (upstream_.needs_token()) {
    auto authorization = upstream_.authorization(cancel);
    // The failure is recorded for take_error() and also returned, so that Codex gets a reply.
    if (!authorization) {
      auto failure = bridge::token_failure(authorization.error());
      upstream_.record(failure);
      return fail(std::move(failure));
    }
    std::string_view credential = authorization->value;  // "Bearer <token>"
    // For "Bearer abc" the space is at 6 and the token starts at 7. Without a space, npos + 1
    // wraps to 0 and the whole value is taken.
    token = credential.substr(credential.find(' ') + 1);
    headers.add({*authorization});
  }
  return upstream_.post("/v1/chat/completions", std::move(headers), std::move(text), cancel);
}

void Shim::pass_refusal_on(net::HttpResponse& response, net::HttpExchange& exchange, std::string_view token) {
  auto charset = charset::of_media_type(response.headers().get("content-type").value_or(""));
  // Decoding comes first, so the token is looked for in readable text. The log, the recorded
  // failure and the reply below all use the result.
  auto body = bridge::without_token(
      charset::decode(bridge::read_error_body(response, exchange.cancel()), charset.value_or("utf-8")),
      token);
  trace(fmt::format("--- upstream {} {}\n", response.status(), net::reason_phrase(response.status())), body);
  auto failure = parse_upstream_error(body, response.status());
  upstream_.record(failure);
  auto details = error_details(failure);
  details["upstream_status"] = failure.status;
  bridge::respond_json(exchange, failure.status, json::object({{"error", details}}));
}

void Shim::stream_answer(net::HttpResponse& response, ToolKinds tool_kinds, net::HttpExchange& exchange,
                         std::string_view token) {
  ResponsesStream stream(config_.model, std::move(tool_kinds));
  // False means that the write failed; having nothing to send counts as success.
  auto send_events = [&] {
    auto frames = stream.take_frames();
    return frames.empty() || exchange.write(frames);
  };
  exchange.begin(200, {{"content-type", "text/event-stream"}});
  // "response.created" goes out before the first piece of the answer is read.
  if (!send_events()) return;

  net::SseReader reader;
  // The replacer keeps state between pieces, because the token may be split across two of them.
  text::StreamReplacer scrub(std::string(token), "***");
  auto deliver = [&](std::string_view piece) {
    // Scrubbing comes before parsing, so the log and the stream both get the replaced text.
    reader.push(scrub.feed(piece));
    while (auto event = reader.next()) {
      for (const auto& line : event->data_lines) {
        auto payload = text::trim(line);
        trace("< ", payload);
        // "[DONE]" is not JSON, so the next line passes over it, as it does over any other payload
        // that does not parse.
        if (payload == "[DONE]") finish_stream(stream);
        if (auto chunk = json::parse(payload)) stream.push_chunk(*chunk);
      }
    }
    // False asks for no more pieces, once Codex cannot be written to or the stream has ended.
    return send_events() && !stream.ended();
  };
  auto streamed = upstream_.stream(response, exchange.cancel(), bridge::BrokenBody::Recorded, deliver);
  if (exchange.cancel().cancelled()) return;

  // If the stream has already ended, neither this nor the next call adds an event. An answer that
  // stops without "[DONE]" is finished here.
  if (!streamed) stream.fail(streamed.error().message, streamed.error().code);
  finish_stream(stream);
  if (send_events()) exchange.finish();
}

void Shim::finish_stream(ResponsesStream& stream) {
  // An answer with neither text nor calls becomes a failure instead of an empty success. Its 502
  // is only recorded, as status 200 has been sent by then.
  if (stream.ended() || stream.produced_output()) return stream.finish();
  UpstreamFailure failure{502, "The model returned an empty response. Try again, or pick a different model.",
                          "empty_response"};
  upstream_.record(failure);
  trace("! ", "empty response");
  stream.fail(failure.message, failure.code);
}

void Shim::trace(std::string_view heading, std::string_view content) const {
  if (!config_.debug_log) return;
  // A log that cannot be written does not fail the request.
  std::ignore =
      os::append_line(*config_.debug_log, fmt::format("{}{}", heading, content), os::Access::Private);
}

}  // namespace zuvo::codex
