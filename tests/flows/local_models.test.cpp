/*
 * The tests send requests for a local model through a driver to an HTTP server on the loopback
 * address, and check what comes back as an answer, as frames on a channel or as an error. The
 * server chooses its reply by path. Where the order of events matters, the handler and the test
 * wait for each other through shared Cancel objects, each used as a signal that is given once.
 */
#include "net/http_server.h"
#include "support/driver.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

using ::testing::HasSubstr;

class LocalModels : public ::testing::Test {
 protected:
  // Paths answered at once return before asked_ is given. Any other path except /emoji gets no
  // head at all: the handler waits until the client hangs up and reports that through hung_up_.
  void serve(net::HttpExchange& exchange) {
    if (exchange.path() == "/away") return exchange.respond(302, {{"location", "http://example.test/"}}, "");
    if (exchange.path() == "/ollama/api/tags") return exchange.respond(404, {}, "none");
    if (exchange.path() == "/type")
      return exchange.respond(200, {}, exchange.headers().get("content-type").value_or("none"));
    if (exchange.path() == "/latin")
      return exchange.respond(200, {{"content-type", "text/plain; charset=iso-8859-1"}}, "caf\xE9");
    // The header names Latin-1, but the bytes FF FE are a UTF-16 little-endian mark, followed by
    // 68 00 for h and E9 00 for é. The length 6 is given because the text holds zero bytes, at
    // which a plain literal would end.
    if (exchange.path() == "/marked")
      return exchange.respond(200, {{"content-type", "text/plain; charset=iso-8859-1"}},
                              std::string_view("\xFF\xFEh\0\xE9\0", 6));
    asked_.cancel();
    if (exchange.path() == "/emoji") {
      exchange.begin(200, {});
      // The emoji is the four bytes F0 9F 98 80. Its first half goes out with the letter a, and
      // the second half waits until the test has seen that letter.
      exchange.write("a\xF0\x9F");
      go_on_.wait();
      exchange.write("\x98\x80");
      return exchange.finish();
    }
    exchange.cancel().wait();
    hung_up_.cancel();
  }

  // Returns the id of the sent command without waiting for its answer, so that a test can act
  // while the request is open. The fixed requestId is the one that a cancel must name.
  std::uint64_t stream(std::string_view path, int channel = 1) {
    return driver_.send("ollama_http_stream",
                        json::object({{"baseUrl", server_.origin()},
                                      {"path", path},
                                      {"method", "GET"},
                                      {"requestId", "request"},
                                      {"onEvent", json::object({{"channel", channel}})}}));
  }

  Driver::Answer call(std::string_view base, std::string_view path, std::string_view method = "GET") {
    auto request =
        json::object({{"baseUrl", base}, {"path", path}, {"method", method}, {"timeoutMs", 60'000}});
    return driver_.answer(driver_.send("ollama_http", json::object({{"request", request}})));
  }

  // The handler uses these signals, so they are declared before the server: they exist when it
  // starts and outlive it, since members are destroyed in reverse order. The driver goes first of
  // all.
  Cancel asked_, go_on_, hung_up_;
  net::HttpServer server_ = must(net::HttpServer::start(std::bind_front(&LocalModels::serve, this)));
  Driver driver_;
};

TEST_F(LocalModels, AStreamArrivesPieceByPieceWithItsCharactersWhole) {
  // The 200 arrives while the handler still holds back half the body, so the command answers
  // before the body ends.
  EXPECT_EQ(driver_.answer(stream("/emoji")), 200);
  EXPECT_THAT(driver_.frame(1), IsJson(R"({"kind": "chunk", "chunk": "a"})"));
  go_on_.cancel();
  // Waiting for the done frame ensures that the second chunk, at index 1, is there to be read.
  driver_.frame(1, [](json::View frame) { return frame["kind"].text() == "done"; });
  EXPECT_THAT(driver_.frames(1)[1], IsJson(R"({"kind": "chunk", "chunk": "😀"})"));
}

TEST_F(LocalModels, ACancelBeforeTheHeadClosesTheSocket) {
  auto id = stream("/loading");
  // Without this wait the cancel could overtake the request, and the server would never see a
  // connection to lose.
  asked_.wait();
  driver_.ok("ollama_http_cancel", {{"requestId", "request"}});
  hung_up_.wait();
  EXPECT_FALSE(driver_.answer(id));
  EXPECT_TRUE(driver_.frames(1).empty());
}

TEST_F(LocalModels, ARequestNeverLeavesThisMachine) {
  auto local = server_.origin();
  // The base ends with a slash and the path begins with one, yet the server must see
  // /ollama/api/tags. A 404 is a result here, not an error.
  EXPECT_THAT(*call(local + "/ollama/", "/api/tags"), IsJson(R"({"status": 404, "body": "none"})"));

  auto refusal = [&](auto... arguments) { return json::write(call(arguments...).error()); };
  EXPECT_THAT(refusal("http://example.test", "/"), HasSubstr("only allowed to loopback hosts"));
  // Read as a URL reference, a path that begins with slashes can name a host of its own, so a
  // local base is not enough.
  EXPECT_THAT(refusal(local, "///example.test/"), HasSubstr("only allowed to loopback hosts"));
  EXPECT_THAT(refusal("https://127.0.0.1", "/"), HasSubstr("must use plain HTTP"));
  // Without a scheme in front, localhost itself parses as the scheme, which leaves no host.
  EXPECT_THAT(refusal("localhost:11434", "/"), HasSubstr("must include a host"));
  EXPECT_THAT(refusal(local, "/", "GET /x"), HasSubstr("unsupported HTTP method"));
  EXPECT_THAT(refusal(local, "/away"), HasSubstr("redirect"));
}

TEST_F(LocalModels, ABodyIsReadInTheCharacterSetThatItNames) {
  for (const auto& [path, text] : {std::pair{"/latin", "café"}, {"/marked", "hé"}})
    EXPECT_THAT(*call(server_.origin(), path),
                IsJson(json::write(json::object({{"status", 200}, {"body", text}}))))
        << path;
}

TEST_F(LocalModels, OnlyAStreamedRequestNamesItsContentTypeWithoutABody) {
  // The path /type echoes the content type of the request, or none if it had no such header.
  EXPECT_THAT(*call(server_.origin(), "/type"), HasJson(R"({"body": "none"})"));
  EXPECT_EQ(driver_.answer(stream("/type")), 200);
  EXPECT_THAT(driver_.frame(1), IsJson(R"({"kind": "chunk", "chunk": "application/json"})"));
}

TEST_F(LocalModels, AStreamIsOneRequestToTheBaseAddress) {
  auto elsewhere = must(net::HttpServer::start(
      [](net::HttpExchange& exchange) { exchange.respond(200, {}, "another server"); }));
  // A whole URL stands in the path. The echo shows that the fixture's server got the request, as
  // the other one would have said "another server".
  EXPECT_EQ(driver_.answer(stream(elsewhere.origin() + "/type")), 200);
  EXPECT_THAT(driver_.frame(1), IsJson(R"({"kind": "chunk", "chunk": "application/json"})"));

  // The redirect is handed back as a status and not followed. Channel 2 keeps its frames apart
  // from those of the first stream.
  EXPECT_EQ(driver_.answer(stream("/away", 2)), 302);
  EXPECT_THAT(driver_.frame(2), IsJson(R"({"kind": "done"})"));
}

TEST_F(LocalModels, OnlyKnownPagesOfTheLibraryCanBeAsked) {
  for (const char* path : {"/library/", "/library/a", "/library/../tags", "/a/b/c/tags", "//a/tags"})
    EXPECT_THAT(driver_.error("ollama_registry_fetch", {{"path", path}}),
                HasJson(R"({"type": "NotAuthorized"})"));
  for (const auto& query : {std::string(" "), std::string(201, 'a')})
    EXPECT_THAT(driver_.error("ollama_search_fetch", {{"query", query}}),
                HasJson(R"({"type": "NotAuthorized"})"));
}

}  // namespace
}  // namespace zuvo::testing
