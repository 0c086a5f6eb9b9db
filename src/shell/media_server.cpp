/*
 * Answers HTTP requests for files, under an address prefix drawn at random at each start. A
 * request passes the checks of prefix and method first. One that names a range is then answered in
 * a single reply by the scope, while one without is streamed from disk, so memory use stays at one
 * piece however long the file is.
 */
#include "shell/media_server.h"

#include <memory>
#include <vector>

#include "base/crypto.h"
#include "base/text.h"
#include "os/file.h"

namespace zuvo::shell {
namespace {

constexpr std::size_t piece_size = 1 << 20;

// A player that asks for no range gets the whole file, a piece at a time.
void send_whole(net::HttpExchange& exchange, const AssetScope::File& file) {
  // Opened before the reply begins, because an error status can no longer be sent after begin.
  auto opened = os::File::open(file.path);
  if (!opened) return exchange.respond(404);
  exchange.begin(200, {{"content-type", file.content_type}, {"accept-ranges", "bytes"}});
  std::vector<char> piece(piece_size);
  while (true) {
    auto read = opened->read(piece);
    if (!read) return;  // the client sees the reply broken off
    if (*read == 0) return exchange.finish();
    if (!exchange.write({piece.data(), *read})) return;
  }
}

void serve(net::HttpExchange& exchange, const AssetScope& scope, std::string_view prefix) {
  auto request_path = text::strip_prefix(exchange.path(), prefix);
  // With the prefix "/ab", "/ab/f.mp4" leaves "/f.mp4", while "/abc" leaves "c" and is refused.
  if (!request_path || !request_path->starts_with('/')) return exchange.respond(404);
  if (exchange.method() != "GET") return exchange.respond(405);

  auto range = exchange.headers().get("range").value_or("");
  if (range.empty()) {
    auto file = scope.file_for(*request_path);
    return file ? send_whole(exchange, *file) : exchange.respond(403);
  }
  auto response = scope.respond(*request_path, range);
  net::Headers headers{{"content-type", response.content_type}};
  for (const auto& [name, value] : response.headers) headers.add(name, value);
  exchange.respond(static_cast<int>(response.status), headers, response.body);
}

}  // namespace

Result<MediaServer> MediaServer::start(const AssetScope& scope) {
  auto prefix = "/" + random_hex(16);
  // The handler has its own copy of the prefix, since it runs long after this function's local is
  // gone.
  auto server = TRY(net::HttpServer::start(
      [&scope, prefix](net::HttpExchange& exchange) { serve(exchange, scope, prefix); }));
  auto base = server.origin() + prefix;
  return MediaServer(std::move(base), std::move(server));
}

}  // namespace zuvo::shell
