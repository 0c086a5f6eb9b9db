// Links: mcp
#include "agent/mcp/transport.h"
#include "base/log.h"
#include "base/text.h"
#include "net/http_server.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Answers the first request of a connection with one event, in pieces of the size that the path names.
void serve(net::HttpExchange& exchange, std::string_view event) {
  // The path is a slash and a decimal number, as receive builds it: "/1024" gives 1024. It must be
  // above zero, or the loop below would not advance.
  auto piece_bytes = *text::parse_number<std::size_t>(exchange.path().substr(1));
  std::ignore = exchange.read_body(1024);
  exchange.begin(200, {{"content-type", "text/event-stream"}});
  // substr shortens the last piece to what is left: 2,500 bytes in pieces of 1,024 go out as
  // 1,024, 1,024 and 452.
  for (std::size_t start = 0; start < event.size(); start += piece_bytes)
    exchange.write(event.substr(start, piece_bytes));
  exchange.finish();
}

void receive(const net::HttpServer& server, std::size_t piece_bytes) {
  // The piece size travels in the URL, so one server can answer both sides of the comparison.
  mcp::McpResolvedConfig remote{.config = {.url = fmt::format("{}/{}", server.origin(), piece_bytes)}};
  auto reply = (*mcp::mcp_http_client_new(remote, 20s))->request("tools/call", {}, 60s, {});
  if (!reply) fatal(reply.error().message);
}

}  // namespace

int main() {
  // The text around the x's takes 28 bytes, so the event ends up 36 bytes below max_reply_bytes.
  auto event =
      fmt::format("data: {{\"id\":1,\"result\":\"{}\"}}\n\n", std::string(mcp::max_reply_bytes - 64, 'x'));
  auto server = *net::HttpServer::start([&](net::HttpExchange& exchange) { serve(exchange, event); });
  bench::compare(
      "a 16 MiB reply in 1 KiB pieces / in one", 2, [&] { receive(server, 1024); },
      [&] { receive(server, event.size()); });
}
