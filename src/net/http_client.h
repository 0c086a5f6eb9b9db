// A blocking, streaming HTTP client. Any thread may send; a response belongs to one thread at a time.
//
//   auto response = TRY(client.send({.method = "POST", .url = url, .body = body}, cancel));
//   while (auto piece = TRY(response.read(cancel))) consume(*piece);
//
// Bodies pass as they are: the client neither asks for compression nor undoes it. Nothing is read from
// the socket ahead of the caller, so a slow reader slows the sender.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "net/headers.h"
#include "net/url.h"

namespace zuvo::net {

class Transfer;
class ConnectionPool;

struct HttpError {
  enum class Kind {
    InvalidRequest,  // nothing was sent: the URL, the method or a header is malformed
    Connect,         // no connection: name resolution, refusal, TLS, the connect limit
    Timeout,         // the head, idle or total limit ran out
    Cancelled,       // the caller's token ended, by a deadline or otherwise
    Redirect,        // too many, or one that was not allowed
    TooLarge,
    Transport,  // the connection broke, or the peer does not speak HTTP
  };

  Kind kind;
  std::string message;         // never holds more of the URL than its host and port
  bool connect_limit = false;  // a Connect failure because the connect limit ran out

  // Lets TRY pass it on from a function whose callers do not tell failures apart.
  operator Error() const { return {message}; }
  bool operator==(const HttpError&) const = default;
};

// Each is unlimited when absent.
struct HttpTimeouts {
  std::optional<Duration> connect;
  std::optional<Duration> head;   // from the start until the status and headers are there
  std::optional<Duration> idle;   // for each piece of the body
  std::optional<Duration> total;  // from the start until the end of the body
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  std::optional<HttpTimeouts> timeouts;  // in place of the client's
};

// The request's parsed URL, or the reason why send() would refuse the request.
Result<Url, HttpError> check_request(const HttpRequest& request);

// Destroying a response before the end of its body closes the connection.
class HttpResponse {
 public:
  HttpResponse(HttpResponse&&) noexcept;
  HttpResponse& operator=(HttpResponse&&) noexcept;
  ~HttpResponse();

  int status() const;
  bool ok() const { return is_success(status()); }
  const Headers& headers() const;  // names in lower case
  const Url& url() const;          // after redirects
  std::optional<std::uint64_t> content_length() const;

  // The next piece of the body, never empty and valid until the next read; nothing at the end. A body
  // that is cut short gives all that arrived and then an error.
  Result<std::optional<std::string_view>, HttpError> read(const Cancel& cancel);

  // The rest of the body. Stops with TooLarge as soon as there is more than `limit` bytes of it.
  Result<std::string, HttpError> read_all(std::size_t limit, const Cancel& cancel);

 private:
  friend class HttpClient;
  explicit HttpResponse(std::unique_ptr<Transfer> transfer);

  std::unique_ptr<Transfer> transfer_;
};

struct HttpClientOptions {
  std::string user_agent;  // none when empty
  HttpTimeouts timeouts;

  // With 0, a redirect is handed to the caller like any response. Of the request's headers, only those
  // that describe content follow a redirect to another origin.
  int max_redirects = 10;

  // Asked before each redirect is followed.
  std::function<bool(const Url& target)> allow_redirect;

  // A PEM file of the authorities to trust, in place of $SSL_CERT_FILE or else the system's.
  std::string authority_file;

  enum class Proxies { FromEnvironment, None };
  Proxies proxies = Proxies::FromEnvironment;  // never for this machine
};

// Copies share one pool of connections. Responses may outlive the client.
class HttpClient {
 public:
  HttpClient() : HttpClient(HttpClientOptions()) {}
  explicit HttpClient(HttpClientOptions options);

  // Returns once the status and headers are there. A status of any class is a success here.
  Result<HttpResponse, HttpError> send(HttpRequest request, const Cancel& cancel) const;

 private:
  HttpClientOptions options_;
  std::shared_ptr<ConnectionPool> pool_;
};

}  // namespace zuvo::net
