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
#include <memory>
#include <string>

#include "base/result.h"
#include "base/time.h"
#include "net/http_exchange.h"

namespace zuvo::net {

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
