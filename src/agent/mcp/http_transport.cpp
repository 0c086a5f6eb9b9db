/*
 * Exchanges JSON-RPC messages with a tool server over HTTP, one POST for each message. A request
 * takes the next id, goes out through checked_post, and has its reply read as one JSON body or as
 * an event stream, depending on the content type. The session id that the server hands out and the
 * protocol version, once set, are kept in the transport and added to later messages. Failures come
 * back as an McpError, and close ends the session.
 */
#include "agent/mcp/rpc.h"
#include "agent/mcp/transport.h"
#include "base/text.h"
#include "base/utf8.h"
#include "net/http_client.h"
#include "net/sse.h"
#include "protocol/manifest.h"

namespace zuvo::mcp {
namespace {

constexpr Duration notification_timeout = 10s;
constexpr Duration close_timeout = 3s;
constexpr std::size_t error_excerpt_chars = 200;

class HttpTransport final : public Transport {
 public:
  HttpTransport(net::HttpClient client, Duration connect_timeout, std::string url, net::Headers headers,
                std::vector<std::string> secrets)
      : client_(std::move(client)),
        connect_timeout_(connect_timeout),
        url_(std::move(url)),
        headers_(std::move(headers)),
        secrets_(std::move(secrets)) {}

  McpResult<json::Value> request(std::string_view method, json::Object params, Duration limit,
                                 const Cancel& cancel) override {
    auto id = next_id_++;
    Wait wait(cancel, limit);
    auto response = TRY(checked_post(rpc_request(id, method, std::move(params)), wait));
    auto type = response.headers().get("content-type").value_or("");
    // A prefix match, so that "text/event-stream; charset=utf-8" counts. A type that is missing or
    // has bytes outside visible text is read as JSON.
    bool streamed = net::is_visible_header_value(type) && type.starts_with("text/event-stream");
    auto reply = TRY(streamed ? read_events(response, id, wait) : read_json(response, id, wait));
    return rpc_reply_result(std::move(reply), secrets_);
  }

  McpResult<> notify(std::string_view method, json::Object params, const Cancel& cancel) override {
    // Only the status counts here: a 202 with no body is a success, and a body would be left
    // unread.
    TRY(checked_post(rpc_notification(method, std::move(params)), Wait(cancel, notification_timeout)));
    return {};
  }

  void set_protocol_version(std::string_view version) override { protocol_version_ = version; }

  void close() override {
    // Emptied before the request goes out, so a second close sends nothing, and neither does a
    // close without a session.
    auto session_id = std::exchange(session_id_, std::nullopt);
    if (!session_id) return;
    net::HttpRequest request{.method = "DELETE", .url = url_, .headers = headers_};
    request.headers.add("mcp-session-id", *session_id);
    // The outcome is ignored because the session is given up either way; a silent server holds up
    // the caller for close_timeout at most.
    std::ignore = client_.send(std::move(request), Cancel().with_timeout(close_timeout));
  }

 private:
  struct Wait {
    // The token ends with the caller's or after the limit, whichever comes first. The limit is
    // kept beside it so that a time-out can name its seconds.
    Wait(const Cancel& parent, Duration limit) : token(parent.with_timeout(limit)), limit(limit) {}

    Cancel token;
    Duration limit;
  };

  // Gives the response whatever its status, with its body unread.
  McpResult<net::HttpResponse> post(const json::Object& message, const Wait& wait) {
    net::HttpRequest request{
        .method = "POST", .url = url_, .headers = headers_, .body = json::write(message)};
    request.headers.add("accept", "application/json, text/event-stream");
    request.headers.add("content-type", "application/json");
    if (session_id_) request.headers.add("mcp-session-id", *session_id_);
    if (protocol_version_) request.headers.add("mcp-protocol-version", *protocol_version_);

    auto response = client_.send(std::move(request), wait.token);
    if (!response) return fail(send_error(response.error(), wait));
    // Taken from a response of any status, and a later id replaces an earlier one. The id is
    // echoed as a header, hence the check of its characters.
    if (auto id = response->headers().get("mcp-session-id"); id && net::is_visible_header_value(*id))
      session_id_ = *id;
    return *std::move(response);
  }

  // Gives only a response whose status is a success.
  McpResult<net::HttpResponse> checked_post(const json::Object& message, const Wait& wait) {
    auto response = TRY(post(message, wait));
    if (!response.ok()) return fail(status_error(response, wait));
    return response;
  }

  McpResult<json::Value> read_json(net::HttpResponse& response, std::uint64_t id, const Wait& wait) const {
    auto body = response.read_all(max_reply_bytes, wait.token);
    if (!body) return fail(send_error(body.error(), wait));
    auto reply = json::parse(utf8::lossy(*body));
    if (!reply) return fail(McpError::protocol("the reply was not JSON"));
    // A batch is searched for the reply with this id. A single value is passed on as it is,
    // without a look at its id.
    if (auto* batch = reply->if_array()) return rpc_find_reply(std::move(*batch), id);
    return *std::move(reply);
  }

  // Reads until the reply to this id arrives; whatever follows it in the stream is not waited for.
  // Events that are not JSON, or are neither this reply nor a request of the server, are passed
  // over.
  McpResult<json::Value> read_events(net::HttpResponse& response, std::uint64_t id, const Wait& wait) {
    net::SseReader events;
    while (!wait.token.cancelled()) {
      auto piece = response.read(wait.token);
      if (!piece) return fail(send_error(piece.error(), wait));
      if (!*piece) return fail(McpError::connection_lost("the event stream ended before the reply"));
      events.push(**piece);
      // Applies to what the reader holds at the moment and not to the stream's total, so many
      // small events may add up to more than the limit.
      if (events.pending() > max_reply_bytes) return fail(McpError::too_large());
      while (auto event = events.next()) {
        auto message = json::parse(event->data());
        if (!message) continue;
        if (rpc_is_reply_to(*message, id)) return *std::move(message);
        // Whatever the server says to the answer, its body would only hold up the stream.
        if (rpc_is_server_request(*message))
          std::ignore = post(rpc_answer_server_request(*message), Wait(wait.token, notification_timeout));
      }
    }
    return fail(interruption(wait.token, wait.limit));
  }

  McpError send_error(const net::HttpError& error, const Wait& wait) const {
    using enum net::HttpError::Kind;
    // The request's own limit ends its token. A time-out of the client itself is its connect limit, which
    // is shorter than the request's: the seconds told are that limit's.
    if (error.kind == Cancelled) return interruption(wait.token, wait.limit);
    // With a connect limit of 1 s and a call limit of 30 s, an unreachable server is reported as
    // silent for 1 s.
    if (error.kind == Connect && error.connect_limit) return McpError::timeout(connect_timeout_);
    if (error.kind == TooLarge) return McpError::too_large();
    // The address goes first: if it contained a secret that was already masked, it would no longer
    // match url_ and the rest of it would show.
    return McpError::http(redact_secrets(text::replace_all(error.message, url_, "<server>"), secrets_));
  }

  McpError status_error(net::HttpResponse& response, const Wait& wait) const {
    auto phrase = net::reason_phrase(response.status());
    auto detail = fmt::format("the server answered {} {}", response.status(),
                              phrase.empty() ? "<unknown status code>" : phrase);
    // Masked before the excerpt is cut, since a secret split at the 200th character would no
    // longer match and its beginning would show. If the body cannot be read or is too large, the
    // status stands alone.
    auto body =
        redact_secrets(utf8::lossy(response.read_all(max_reply_bytes, wait.token).value_or("")), secrets_);
    if (auto excerpt = text::first_chars(text::trim(body), error_excerpt_chars); !excerpt.empty())
      detail += fmt::format(": {}", excerpt);
    return McpError::http(detail);
  }

  net::HttpClient client_;
  Duration connect_timeout_;
  std::string url_;
  net::Headers headers_;
  std::vector<std::string> secrets_;
  std::optional<std::string> session_id_;
  std::optional<std::string> protocol_version_;
  // Starts at 1, so the first request on a transport has id 1 and the next one id 2.
  std::uint64_t next_id_ = 1;
};

}  // namespace

McpResult<std::unique_ptr<Transport>> mcp_http_client_new(const McpResolvedConfig& server,
                                                          Duration connect_timeout) {
  auto url = net::Url::parse(text::trim(server.config.url.value_or("")));
  if (!url) return fail(McpError::invalid_config("the URL is not valid"));
  net::Headers headers;
  // The message names the header but leaves out its value, which may be a secret.
  for (const auto& [name, value] : server.headers()) {
    // The values of secrets have not been checked before.
    if (!net::is_valid_header_value(value))
      return fail(McpError::invalid_config(fmt::format("the value of header {} is not valid", name)));
    headers.set(name, value);
  }
  net::HttpClient client({.user_agent = fmt::format("zuvo-agent-mcp/{}", protocol::manifest::version),
                          .timeouts = {.connect = connect_timeout}});
  // The transport gets the secrets as a list too, because a server may repeat them in its answers.
  return std::make_unique<HttpTransport>(std::move(client), connect_timeout, url->text(), std::move(headers),
                                         server.secret_values());
}

}  // namespace zuvo::mcp
