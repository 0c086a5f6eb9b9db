#include "agent/mcp/client.h"
#include "net/http_server.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::mcp {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RemoteServer : public ::testing::Test {
 protected:
  using Answer = std::function<void(net::HttpExchange&)>;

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
    auto what = json::View(message)["method"].or_else(json::View(message)["id"]).text_or(exchange.method());
    std::unique_lock lock(mutex_);
    log_.push_back(fmt::format("{} {} {}", what, exchange.headers().get("mcp-session-id").value_or("-"),
                               exchange.headers().get("mcp-protocol-version").value_or("-")));
    auto answer = answer_;
    lock.unlock();
    EXPECT_EQ(exchange.headers().get("x-key"), "hunter2");
    if (what == "tools/call") return answer(exchange);
    if (what != "initialize") return exchange.respond(202);
    exchange.respond(200, {{"mcp-session-id", "s1"}},
                     R"({"id": 1, "result": {"protocolVersion": "2025-06-18"}})");
  }

  std::mutex mutex_;
  Answer answer_;
  std::vector<std::string> log_;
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
    for (char byte :
         std::string_view("data: not json\r\n\r\n"
                          "data: {\"id\": \"ping-1\", \"method\": \"ping\"}\r\n\r\n"
                          "event: message\r\ndata: {\"id\": 2, \"result\":\r\n"
                          "data: {\"content\": [{\"type\": \"text\", \"text\": \"é€😀\"}]}}\r\n\r\n"))
      exchange.write({&byte, 1});
    exchange.cancel().wait();
  });
  EXPECT_EQ(must(result).text, "é€😀");
  client_.close();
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
    EXPECT_THAT(
        call([bad](auto& exchange) { exchange.respond(bad.status, {{"content-type", bad.type}}, bad.body); }),
        FailsWith(HasSubstr(bad.problem)));
  }
  EXPECT_TRUE(call(
      [](auto& exchange) { exchange.respond(200, {}, R"([{"method": "x"}, {"id": 2, "result": {}}])"); }));
}

TEST_F(RemoteServer, ItsHeadersDoNotFollowARedirectToAnotherOrigin) {
  auto elsewhere = must(net::HttpServer::start([](net::HttpExchange& exchange) {
    EXPECT_EQ(exchange.headers().get("x-key"), std::nullopt);
    exchange.respond(200, {}, R"({"result": {}})");
  }));
  EXPECT_TRUE(call([&](auto& exchange) { exchange.respond(307, {{"location", elsewhere.origin()}}); }));
}

}  // namespace
}  // namespace zuvo::mcp
