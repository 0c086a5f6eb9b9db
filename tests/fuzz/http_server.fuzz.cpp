// One connection to the loopback server, which any program on the machine can open.
#include "fuzz/fuzzer.h"
#include "net/http_connection.h"

#include <sys/socket.h>

namespace zuvo {
namespace {

void echo(net::HttpExchange& exchange) {
  net::Headers headers{{"x-query", std::string(exchange.query().value_or(""))}};
  if (exchange.path() == "/unread") return exchange.respond(404, headers);
  auto body = exchange.read_body(256);
  if (!body) return exchange.respond(413);
  REQUIRE(body->size() <= 256);
  if (exchange.path() != "/stream") return exchange.respond(200, headers, *body);
  exchange.begin(200, exchange.headers());
  exchange.write(*body);
  exchange.finish();
}

// Closing with a reset keeps thousands of connections a second from using up the machine's ports.
void reset_on_close(const net::Socket& socket) {
  linger at_once{.l_onoff = 1, .l_linger = 0};
  setsockopt(socket.descriptor(), SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
}

}  // namespace

void fuzz(std::string_view bytes) {
  static const auto listener = net::Socket::listen(0).value();
  auto client = net::Socket::connect(listener.port().value()).value();
  auto connection = listener.accept();
  while (!connection) connection = listener.accept();
  reset_on_close(*connection);

  // Small enough for the system's buffers, so that one thread can play both sides.
  REQUIRE(client.send(bytes.substr(0, 8192), {}));
  client.end_sending();
  std::string input;
  net::serve_requests(*connection, input, echo, {}, Clock::now() + 30s, 30s);
}

}  // namespace zuvo
