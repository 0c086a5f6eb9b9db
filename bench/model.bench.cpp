// Links: model
#include "model/openai/provider.h"
#include "net/http_server.h"
#include "net/sse.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Measures how fast the OpenAI provider reads a long streamed reply, whether its time grows in
// step with the length, and whether it keeps its connection. A local server streams one of two
// prepared replies, chosen by the model name in the request.
constexpr int deltas = 100'000;
constexpr std::string_view chunk =
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1700000000,"model":"gpt-4o",)"
    R"("choices":[{"index":0,"delta":{"content":"a few words "},"finish_reason":null}]})";

std::string reply_of(int count) {
  std::string body;
  for (int index = 0; index < count; ++index) body += net::sse_frame("", chunk);
  return body + net::sse_frame("", "[DONE]");
}

}  // namespace

int main() {
  const auto short_reply = reply_of(deltas);
  const auto long_reply = reply_of(4 * deltas);
  auto server = net::HttpServer::start([&](net::HttpExchange& exchange) {
    // The view points into one of the two strings above, which outlive the server.
    std::string_view rest = exchange.read_body(4096)->contains("long") ? long_reply : short_reply;
    exchange.begin(200, {});
    // The last piece may be shorter than 16 KiB, and remove_prefix must not go past the end, hence
    // the min.
    for (constexpr std::size_t piece = 16 * 1024; !rest.empty();
         rest.remove_prefix(std::min(piece, rest.size()))) {
      exchange.write(rest.substr(0, piece));
    }
    exchange.finish();
  });
  auto provider = model::openai_provider_build({.api_key = "", .base_url = server->origin()}).value();
  auto read = [&](const char* name) { bench::keep(provider->complete({.model = name}, {}).value()); };

  bench::compare(
      "read and accumulate 100,000 deltas / bare parse", 1.1, [&] { read("short"); },
      [] {
        for (int index = 0; index < deltas; ++index) bench::keep(json::parse(chunk));
      });
  // Four times the deltas may take five times as long; quadratic growth would come to about
  // sixteen.
  bench::compare("400,000 deltas / 100,000 deltas", 5, [&] { read("long"); }, [&] { read("short"); });
  // Read last, so that it covers all the calls above.
  bench::report_at_most("connections for all those calls",
                        static_cast<double>(server->connections_accepted()), 1, "");
}
