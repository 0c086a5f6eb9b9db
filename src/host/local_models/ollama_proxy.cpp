/*
 * Sends the interface's requests to an Ollama server on this machine, either as one call with a
 * whole answer or as a stream of chunks. Both go through `checked_request`, which joins the path
 * to the base URL and checks scheme and host. A stream is entered in `streams_` under its request
 * id before it is sent, which is how `cancel` finds it. Once the head has arrived, a task in
 * `pumps_` passes the body to the listener and then removes the entry.
 */
#include "host/local_models/ollama_proxy.h"

#include <algorithm>

#include "base/charset.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/environment.h"
#include "os/user_folders.h"

namespace zuvo::host {
namespace {

// 86,400,000 ms, or one day.
constexpr std::uint64_t longest_timeout_ms = 24 * 60 * 60 * 1000;

HostResult<> check_local(const net::Url& url) {
  if (url.host.value_or("").empty()) return fail(IpcError::internal("Ollama base URL must include a host"));
  if (!text::is_one_of(*url.host, {"localhost", "127.0.0.1", "[::1]"}))
    return fail(IpcError::not_authorized("Ollama requests are only allowed to loopback hosts"));
  if (url.scheme != "http")
    return fail(IpcError::not_authorized("Ollama requests must use plain HTTP on loopback"));
  return {};
}

enum class Address { Joined, Base };

// With `Address::Base` the request goes to the base URL's host and port whatever the path names; only the
// path and query of the joined URL are used.
HostResult<net::HttpRequest> checked_request(const protocol::OllamaHttpRequest& request, Address address) {
  auto base = TRY(with_prefix("invalid Ollama base URL: ", net::Url::parse(text::trim(request.base_url))));
  TRY(check_local(base));
  auto path = text::trim(request.path);
  auto url =
      TRY(with_prefix("invalid Ollama path: ", base.resolve(text::strip_prefix(path, "/").value_or(path))));
  // Checked again, since a path that is itself a full URL replaces the base's scheme and host when
  // it is resolved.
  TRY(check_local(url));
  if (address == Address::Base) {
    url.username = url.password = "";
    url.host = base.host;
    url.port = base.port;
    url.fragment.reset();
  }

  static const Regex token("^[-!#$%&'*+.^_`|~0-9A-Za-z]+$");
  // A method must be a single HTTP token: "GET" passes, while an empty text or one with a space or
  // line break does not.
  if (!token.matches(request.method))
    return fail(IpcError::internal("unsupported HTTP method: " + request.method));
  net::HttpRequest checked{.method = request.method, .url = url.text(), .body = request.body.value_or("")};
  if (request.body) checked.headers.add("Content-Type", "application/json");
  return checked;
}

// A byte-order mark, which the reading drops, names the character set whatever the header says.
std::string body_text(const net::HttpResponse& response, std::string_view body) {
  auto named = charset::of_media_type(response.headers().get("content-type").value_or(""));
  return charset::decode(body, named.value_or("utf-8"));
}

IpcError failure(std::string_view stage, const net::HttpError& error) {
  return IpcError::internal(fmt::format("{}: {}", stage, error.message));
}

void pump(net::HttpResponse& response, const OllamaProxy::Listener& listener, const Cancel& cancel) {
  std::string pending;  // the start of a character whose rest is still to come
  while (true) {
    auto piece = response.read(cancel);
    if (cancel.cancelled()) return;
    bool goes_on = piece && *piece;
    if (goes_on) pending += **piece;
    // A read may end inside a character. If "é", the bytes C3 A9, is split, C3 stays in `pending`
    // and goes out with A9 after the next read. Once the body has ended or failed, whatever is
    // left goes out, with an incomplete character replaced.
    auto whole = pending.size() - (goes_on ? utf8::incomplete_tail(pending) : 0);
    if (whole > 0 && !listener(protocol::OllamaChunk{utf8::lossy(pending.substr(0, whole))})) return;
    pending.erase(0, whole);
    if (goes_on) continue;

    // The last event, sent after all text. A cancelled stream, or one whose listener has answered
    // false, ends without it.
    piece ? listener(protocol::OllamaDone{}) : listener(protocol::OllamaError{piece.error().message});
    return;
  }
}

}  // namespace

// Calls follow redirects, so each target has to pass the same check as the first address;
// otherwise a local server could lead the request to another machine.
OllamaProxy::OllamaProxy()
    : http_({.allow_redirect = [](const net::Url& target) { return check_local(target).has_value(); }}) {}

HostResult<protocol::OllamaHttpResponse> OllamaProxy::call(const protocol::OllamaHttpRequest& request,
                                                           const Cancel& cancel) const {
  auto checked = TRY(checked_request(request, Address::Joined));
  // A timeout of 0 becomes 1 ms, and anything above a day becomes a day.
  auto timeout =
      std::chrono::milliseconds(std::clamp<std::uint64_t>(request.timeout_ms, 1, longest_timeout_ms));
  checked.timeouts = {.total = timeout};
  auto response = http_.send(std::move(checked), cancel);
  if (!response) return fail(failure("Ollama request failed", response.error()));
  // The body has no size limit of its own; the timeout and the caller's cancel are what bound it.
  auto body = response->read_all(SIZE_MAX, cancel);
  if (!body) return fail(failure("Ollama response body", body.error()));
  return protocol::OllamaHttpResponse{static_cast<std::uint16_t>(response->status()),
                                      body_text(*response, *body)};
}

HostResult<int> OllamaProxy::stream(const protocol::OllamaHttpRequest& request, const std::string& request_id,
                                    Listener listener, const Cancel& cancel) {
  auto checked = TRY(checked_request(request, Address::Base));
  // A stream names its content type with or without a body; a single call only with one.
  if (!request.body) checked.headers.add("Content-Type", "application/json");
  // Loading a model can delay the head by minutes, so the request can be cancelled from the start.
  auto token = pumps_.token().child();
  auto with_caller = cancel.on_cancel([token] { token.cancel(); });
  {
    std::lock_guard lock(mutex_);
    // Entered before the request is sent, so that `cancel` also works while the head is awaited.
    // An id must not be in use by a running stream, as a new entry takes the place of the old one.
    streams_.insert_or_assign(request_id, token);
  }

  auto response = stream_http_.send(std::move(checked), token);
  if (!response) {
    take(request_id);
    // The listener hears of a failed request as well as the caller, except after a cancel, when
    // only the caller gets the error.
    if (!token.cancelled()) listener(protocol::OllamaError{response.error().message});
    auto stage = response.error().kind == net::HttpError::Kind::Connect          ? "connection failed"
                 : response.error().kind == net::HttpError::Kind::InvalidRequest ? "request build failed"
                                                                                 : "request failed";
    return fail(failure(fmt::format("Ollama stream {}", stage), response.error()));
  }
  int status = response->status();
  // The task outlives this call, so it takes copies of the listener, the token and the id, and
  // owns the response. It also uses the proxy's map and mutex, which is why `pumps_` is declared
  // last and so destroyed first.
  pumps_.spawn([=, this, response = *std::move(response)]() mutable {
    pump(response, listener, token);
    take(request_id);
  });
  return status;
}

void OllamaProxy::cancel(const std::string& request_id) {
  // `take` has released the lock before the token is cancelled, so whatever the cancel sets off
  // does not run under the mutex. An unknown or finished id does nothing.
  if (auto token = take(request_id)) token->cancel();
}

std::optional<Cancel> OllamaProxy::take(const std::string& request_id) {
  std::lock_guard lock(mutex_);
  auto entry = streams_.extract(request_id);
  return entry ? std::optional(entry.mapped()) : std::nullopt;
}

bool ollama_is_installed() {
  // The usual install folders are searched after PATH, so the program is also found there when the
  // application was started with a shorter PATH than the user's shell has.
  auto search_path = os::env("PATH").value_or("") + ":/usr/local/bin:/usr/bin";
  if (auto home = os::home_folder()) search_path += ":" + (*home / ".local/bin").string();
  return os::find_program("ollama", search_path).has_value();
}

}  // namespace zuvo::host
