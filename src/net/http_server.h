// An HTTP/1.1 server on 127.0.0.1, with a thread for each connection while a request is under way. A
// connection that has sent nothing yet, or idles between requests, costs only its descriptor.
//
//   auto server = TRY(HttpServer::start([](HttpExchange& exchange) {
//     if (exchange.path() != "/echo") return exchange.respond(404);
//     auto body = exchange.read_body(1024);
//     if (!body) return exchange.respond(413);
//     exchange.respond(200, {{"content-type", "text/plain"}}, *body);
//   }));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "base/time.h"
#include "net/headers.h"

namespace zuvo::net {

enum class BodyError { TooLarge, Unreadable };

// One request and its reply. It lasts until the handler returns, which may take as long as it likes.
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;

  virtual const std::string& method() const = 0;
  virtual const std::string& target() const = 0;  // path and query as sent: not decoded, not normalised
  virtual const Headers& headers() const = 0;     // names in lower case
  std::string_view path() const;
  std::optional<std::string_view> query() const;

  // Ends when the client goes away or the server stops.
  virtual const Cancel& cancel() const = 0;

  // Nothing of the body is held until this is called, so a request can be refused first. Call it once.
  virtual Result<std::string, BodyError> read_body(std::size_t limit) = 0;

  // Sends a whole reply. The server sets Content-Length, Transfer-Encoding and Connection itself, and
  // leaves out malformed headers. Only the first reply counts; a handler that sends none gives a 500.
  virtual void respond(int status, const Headers& headers = {}, std::string_view body = {}) = 0;

  // Sends a reply piece by piece. write() waits while the client does not read, and is false once it
  // has gone. Returning without finish() breaks the connection off, and the client sees an error.
  virtual void begin(int status, const Headers& headers) = 0;
  virtual bool write(std::string_view piece) = 0;
  virtual void finish() = 0;
};

// Runs on many threads at once.
using HttpHandler = std::function<void(HttpExchange&)>;

// A connection that keeps to neither limit is closed. No real client comes near them.
struct ServerLimits {
  Duration header = 30s;  // to send a whole request header, from the connection or from its first byte;
                          // also the longest pause within a request's body
  Duration idle = 30s;    // between the end of a reply and the first byte of the next request
};

class HttpServer {
 public:
  // With port 0 the system picks a free one.
  static Result<HttpServer> start(HttpHandler handler, std::uint16_t port = 0, ServerLimits limits = {});

  HttpServer(HttpServer&&) noexcept;
  HttpServer& operator=(HttpServer&&) noexcept;

  // Closes the port, ends the token of every exchange and waits for the handlers to return. So declare
  // the server after the members that its handler uses.
  ~HttpServer();

  std::uint16_t port() const;
  std::string origin() const;  // "http://127.0.0.1:43210"
  std::uint64_t connections_accepted() const;

 private:
  class Acceptor;
  explicit HttpServer(std::unique_ptr<Acceptor> acceptor);

  std::unique_ptr<Acceptor> acceptor_;
};

}  // namespace zuvo::net
