/*
 * Runs the client against local HTTP servers to see how its transport treats sessions, streams,
 * bad answers, redirects and servers that fall silent. RemoteServer handles the handshake itself
 * and lets each test supply the answer to the tool call, while a log records what the client sent.
 * The last test needs control over the connection queue, so it uses a server written on bare
 * sockets.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "agent/mcp/client.h"
#include "net/http_server.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::mcp {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The client's handshake happens within the first call, not in the constructor, so the log stays
// empty until then.
class RemoteServer : public ::testing::Test {
 protected:
  using Answer = std::function<void(net::HttpExchange&)>;

  // Stores the answer before the call starts, since serve picks it up on the server's side when
  // "tools/call" arrives.
  McpResult<McpResultText> call(Answer answer) {
    {
      std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
    }
    return client_.call_tool("tool", json::object(), {});
  }

  // For each request: its method or the id that it answers, its session and its version.
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

  void serve(net::HttpExchange& exchange) {
    auto message = json::parse(exchange.read_body(10'000).value_or("")).value_or(nullptr);
    // A request or notification is logged by its method, an answer to the server by its id, such
    // as "ping-1". The DELETE has no JSON body, so the name of its HTTP method is used.
    auto what = json::View(message)["method"].or_else(json::View(message)["id"]).text_or(exchange.method());
    std::unique_lock lock(mutex_);
    log_.push_back(fmt::format("{} {} {}", what, exchange.headers().get("mcp-session-id").value_or("-"),
                               exchange.headers().get("mcp-protocol-version").value_or("-")));
    auto answer = answer_;
    // Released before the answer runs. The stream test's answer waits until the client hangs up,
    // and meanwhile the client posts its reply to the ping, which needs this mutex for the log.
    lock.unlock();
    // Checked for every request, the DELETE included.
    EXPECT_EQ(exchange.headers().get("x-key"), "hunter2");
    if (what == "tools/call") return answer(exchange);
    if (what != "initialize") return exchange.respond(202);
    // The session id is sent this once only; the later log lines show it because the client echoes
    // it.
    exchange.respond(200, {{"mcp-session-id", "s1"}},
                     R"({"id": 1, "result": {"protocolVersion": "2025-06-18"}})");
  }

  std::mutex mutex_;
  Answer answer_;
  std::vector<std::string> log_;
  // Declared after the mutex, the answer and the log, so that it is destroyed before them: serve
  // uses all three. The client comes last because it needs the server's origin.
  net::HttpServer server_ = must(net::HttpServer::start([this](auto& exchange) { serve(exchange); }));
  McpClient client_{mcp_config_apply_secrets({.name = "Remote",
                                              .transport = McpTransport::Http,
                                              .url = server_.origin(),
                                              .headers = {{"X-Key", std::nullopt}}},
                                             {{"header", "X-Key", "hunter2"}}),
                    std::nullopt,
                    {}};
};

TEST_F(RemoteServer, AStreamSentByteByByteArrivesIntactAndTheSessionIsEchoedAndEnded) {
  auto result = call([](net::HttpExchange& exchange) {
    exchange.begin(200, {{"content-type", "text/event-stream; charset=utf-8"}});
    // Single bytes cut é, € and 😀 in the middle, as well as each line end. The first event is no
    // JSON and is skipped, the second is a request to be answered, and the third spreads one reply
    // over two data lines.
    for (char byte :
         std::string_view("data: not json\r\n\r\n"
                          "data: {\"id\": \"ping-1\", \"method\": \"ping\"}\r\n\r\n"
                          "event: message\r\ndata: {\"id\": 2, \"result\":\r\n"
                          "data: {\"content\": [{\"type\": \"text\", \"text\": \"é€😀\"}]}}\r\n\r\n"))
      exchange.write({&byte, 1});
    // Keeps the stream open, so the call can only succeed by returning at its reply and not at the
    // end of the stream.
    exchange.cancel().wait();
  });
  EXPECT_EQ(must(result).text, "é€😀");
  client_.close();
  // The handshake's first message has neither session nor version yet. The ping is answered before
  // the tool's reply is read, which fixes the order, and the DELETE carries the session alone.
  EXPECT_THAT(log(), ElementsAre("initialize - -", "notifications/initialized s1 2025-06-18",
                                 "tools/call s1 2025-06-18", "ping-1 s1 2025-06-18", "DELETE s1 -"));
}

TEST_F(RemoteServer, EachBadAnswerFailsItsCallWithAClearText) {
  struct Case {
    int status;
    std::string type;
    std::string body;
    std::string problem;
  };
  // One byte over the limit, sent both as a JSON body and as a stream in which no event ever ends.
  std::string huge(max_reply_bytes + 1, 'x');
  for (const auto& bad : std::initializer_list<Case>{
           {401, "text/plain", " bad key hunter2 ",
            "http error: the server answered 401 Unauthorized: bad key ***"},
           {202, "application/json", "", "protocol error: the reply was not JSON"},
           {200, "application/json", R"([{"id": 7, "result": {}}])", "a reply had neither result nor error"},
           {200, "text/event-stream\xc3\xa9", "data: {}\n\n", "the reply was not JSON"},
           {200, "text/event-stream", "data: {}\n\n", "the event stream ended before the reply"},
           {200, "application/json", huge, "too large"},
           {200, "text/event-stream", huge, "too large"},
       }) {
    // The case is captured by copy because the fixture keeps the answer beyond this round of the
    // loop.
    EXPECT_THAT(
        call([bad](auto& exchange) { exchange.respond(bad.status, {{"content-type", bad.type}}, bad.body); }),
        FailsWith(HasSubstr(bad.problem)));
  }
  // A notification ahead of the reply in a batch does no harm.
  EXPECT_TRUE(call(
      [](auto& exchange) { exchange.respond(200, {}, R"([{"method": "x"}, {"id": 2, "result": {}}])"); }));
}

TEST_F(RemoteServer, ItsHeadersDoNotFollowARedirectToAnotherOrigin) {
  auto elsewhere = must(net::HttpServer::start([](net::HttpExchange& exchange) {
    EXPECT_EQ(exchange.headers().get("x-key"), std::nullopt);
    exchange.respond(200, {}, R"({"result": {}})");
  }));
  // A 307 keeps the method and the body, so the call itself reaches the other server, whose reply
  // counts. Its port differs, which makes it another origin.
  EXPECT_TRUE(call([&](auto& exchange) { exchange.respond(307, {{"location", elsewhere.origin()}}); }));
}

// Answers the handshake, each message on a connection of its own, and then lets no connection in, as a
// server behind a firewall that has started to drop them.
class ServerThatStopsLettingConnectionsIn {
 public:
  ServerThatStopsLettingConnectionsIn() {
    auto* address = reinterpret_cast<sockaddr*>(&address_);
    socklen_t size = sizeof address_;
    EXPECT_EQ(::bind(listener_, address, size), 0);
    EXPECT_EQ(::listen(listener_, 0), 0);  // the queue of connections not yet taken holds one
    ::getsockname(listener_, address, &size);
    // Started only after listen and getsockname, as the thread needs the port that the system
    // chose.
    serving_ = std::jthread([this, address, size] {
      ::close(answer(::accept(listener_, nullptr, nullptr),
                     R"({"id": 1, "result": {"protocolVersion": "2025-06-18"}})"));
      // Taken out of the queue first, which leaves the one place to the filler. The answer goes
      // out only after that, so the queue is full before the client can send its next message.
      int last = ::accept(listener_, nullptr, nullptr);
      // Fills the queue, so that the next connection is neither taken nor refused.
      ::connect(filler_, address, size);
      ::close(answer(last, ""));
    });
  }
  ~ServerThatStopsLettingConnectionsIn() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes a wait for a connection that a failed test never made
    // The thread uses both sockets, so it has to end before they are closed.
    serving_.join();
    ::close(filler_);
    ::close(listener_);
  }

  std::string url() const { return fmt::format("http://127.0.0.1:{}/mcp", ntohs(address_.sin_port)); }

 private:
  static int answer(int connection, std::string_view body) {
    std::string request;
    std::array<char, 4096> buffer{};
    // Headers and body may arrive in separate reads. The body is a JSON object, so a closing brace
    // after the blank line marks its end; this saves reading the content length.
    while (!request.contains("\r\n\r\n") || !request.ends_with('}')) {
      auto count = ::read(connection, buffer.data(), buffer.size());
      if (count <= 0) break;
      request.append(buffer.data(), count);
    }
    // "Connection: close" makes the client open a new connection for its next message, which the
    // queue then has to let in.
    auto response = fmt::format(
        "HTTP/1.1 {}\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
        "{}\r\n\r\n{}",
        body.empty() ? "202 Accepted" : "200 OK", body.size(), body);
    EXPECT_EQ(::write(connection, response.data(), response.size()), static_cast<ssize_t>(response.size()));
    return connection;
  }

  sockaddr_in address_{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  int listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
  std::jthread serving_;
};

TEST(RemoteServerThatStopsLettingConnectionsIn, IsReportedAsSilentForTheConnectLimitAlone) {
  ServerThatStopsLettingConnectionsIn server;
  // The two limits lie far apart, so the seconds in the message tell which of them ended the call.
  McpClient client({.config = {.name = "Remote", .transport = McpTransport::Http, .url = server.url()}},
                   std::nullopt, {.connect_timeout = 1s, .call_timeout = 30s});
  auto called = client.call_tool("tool", json::object(), {});
  EXPECT_THAT(called, FailsWith("the server did not answer within 1 s"));
}

}  // namespace
}  // namespace zuvo::mcp
