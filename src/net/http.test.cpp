// The client and the server, against each other and against a bare socket.
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/task/one_shot.h"
#include "base/text.h"
#include "net/http_client.h"
#include "net/http_server.h"
#include "net/socket.h"
#include "os/descriptor.h"
#include "os/file.h"
#include "support/scoped_env.h"
#include "support/tls_server.h"

namespace zuvo::net {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Kind = HttpError::Kind;

// Each call makes a fresh token, so the 60 seconds bound one wait and not a whole test. A hang
// then shows up as a failed check.
Cancel patience() {
  return Cancel().with_timeout(60s);
}

HttpServer serve(HttpHandler handler) {
  return HttpServer::start(std::move(handler)).value();
}

// The request's own headers go back as the reply's, which lets a test read off what the server
// received. A body of 1024 bytes still passes; one of 1025 gives 413, and any other failure to
// read it gives 400.
void echo(HttpExchange& exchange) {
  auto body = exchange.read_body(1024);
  if (!body) return exchange.respond(body.error() == BodyError::TooLarge ? 413 : 400);
  exchange.respond(200, exchange.headers(), exchange.method() + " " + exchange.target() + " " + *body);
}

// An error from send() and one from reading the body come out through the same result, so a test
// can check either with failure_of(). The cap on the body is 1 MiB.
Result<std::string, HttpError> fetch(const HttpClient& client, HttpRequest request) {
  auto response = TRY(client.send(std::move(request), patience()));
  return response.read_all(1 << 20, patience());
}

// A success gives nullopt, so a comparison with a Kind also fails when there was no error at all.
std::optional<Kind> failure_of(const auto& result) {
  return result ? std::nullopt : std::optional(result.error().kind);
}

// All that the server answers to these bytes before it closes the connection.
std::string converse(const HttpServer& server, std::string_view bytes) {
  auto socket = Socket::connect(server.port()).value();
  socket.send(bytes, patience());
  // receive() adds to `answer`. The loop ends when the server closes or a wait runs out, so the
  // bytes sent must lead the server to close, for instance by asking for "connection: close".
  std::string answer;
  while (socket.receive(answer, patience())) continue;
  return answer;
}

TEST(Http, KeepsRepeatedHeadersAndEncodedBodiesOnOneConnection) {
  auto server = serve(echo);
  HttpClient client;
  // The body is not really gzip. It comes back as sent because the client leaves the encoding
  // alone; a client that tried to undo it would fail in read_all().
  Headers headers{{"X-Twice", "1"}, {"x-twice", "2"}, {"x-empty", ""}, {"content-encoding", "gzip"}};
  for (int round = 0; round < 3; ++round) {
    auto response = client.send({"PUT", server.origin() + "/a?b", headers, "body"}, patience()).value();
    EXPECT_THAT(response.headers(), ::testing::IsSupersetOf({Header{"x-twice", "1"}, Header{"x-twice", "2"},
                                                             Header{"x-empty", ""}}));
    // Reading to the end is what leaves the connection fit for the next round. The response dies
    // with its round, so its handle is back in the pool before the next send() borrows one.
    EXPECT_EQ(response.read_all(100, patience()), "PUT /a?b body");
  }
  EXPECT_EQ(server.connections_accepted(), 1);
}

TEST(Http, APieceArrivesBeforeTheReplyEndsAndABrokenReplyIsAnError) {
  OneShot<bool> seen;
  // The handler waits for `seen` after the first piece, so that piece has to reach the client
  // while the reply is still open. It then returns without finish(), and the client must report
  // the cut instead of a normal end.
  auto server = serve([&](HttpExchange& exchange) {
    exchange.begin(200, {});
    exchange.write("first");
    seen.receive(exchange.cancel());
  });
  // The client is a temporary and is gone after this line; the response itself keeps the pool
  // alive.
  auto response = HttpClient().send({.url = server.origin()}, patience()).value();
  EXPECT_EQ(response.read(patience()).value(), "first");
  seen.send(true);
  EXPECT_EQ(failure_of(response.read(patience())), Kind::Transport);
}

// The client holds back what a fast peer sends until the reader has taken the piece before.
TEST(Http, ABodyThatOutrunsItsReaderArrivesWholeAndInOrderAndTheConnectionServesAgain) {
  std::string body;
  // Numbered lines make a lost, repeated or swapped piece change the text, which a body of one
  // repeated letter would hide.
  for (int line = 0; body.size() < (8 << 20); ++line) body += fmt::format("line {}\n", line);
  auto server = serve([&](HttpExchange& exchange) {
    exchange.begin(200, {});
    constexpr size_t piece = 16 * 1024;
    // substr() shortens the last piece by itself, but remove_prefix() past the end is undefined,
    // hence the min().
    for (std::string_view rest = body; !rest.empty(); rest.remove_prefix(std::min(rest.size(), piece)))
      exchange.write(rest.substr(0, piece));
    exchange.finish();
  });
  HttpClient client;
  for (int round = 0; round < 2; ++round) {
    auto response = client.send({.url = server.origin()}, patience()).value();
    std::string received;
    while (auto piece = response.read(patience()).value()) received += *piece;
    // EXPECT_EQ would print both bodies, of 8 MiB each, on a mismatch.
    EXPECT_TRUE(received == body) << received.size() << " of " << body.size() << " bytes";
  }
  EXPECT_EQ(server.connections_accepted(), 1);
}

TEST(Http, ACancelWakesASilentReadAndTheHandlerLearnsOfTheHangUp) {
  OneShot<bool> hung_up;
  auto server = serve([&](HttpExchange& exchange) {
    exchange.begin(200, {});
    exchange.cancel().wait();
    hung_up.send(true);
  });
  // The client outlives the inner scope, so it must be the end of the response that closes the
  // connection and wakes the handler.
  HttpClient client;
  {
    auto response = client.send({.url = server.origin()}, patience()).value();
    // The request has no limits of its own, so the caller's token is what ends this read, and the
    // kind is Cancelled rather than Timeout.
    EXPECT_EQ(failure_of(response.read(Cancel().with_timeout(20ms))), Kind::Cancelled);
  }
  EXPECT_TRUE(hung_up.receive(patience()));
}

TEST(Http, EachTimeOutEndsItsWait) {
  auto server = serve([](HttpExchange& exchange) {
    // "/mute" withholds the head, "/silent" sends a head and no body, and "/drip" sends a byte
    // about every millisecond, so that the transfer is never quiet for long yet does not end.
    if (exchange.path() != "/mute") exchange.begin(200, {});
    while (exchange.path() == "/drip" && exchange.write(".") && exchange.cancel().sleep_for(1ms)) continue;
    exchange.cancel().wait();
  });
  // Each case sets a single limit, so a Timeout can come from that one alone. Running out of
  // patience() would give Cancelled instead.
  const std::pair<const char*, HttpTimeouts> cases[] = {
      {"/mute", {.head = 30ms}}, {"/silent", {.idle = 30ms}}, {"/drip", {.total = 30ms}}};
  for (auto [path, timeouts] : cases) {
    EXPECT_EQ(failure_of(fetch(HttpClient(), {.url = server.origin() + path, .timeouts = timeouts})),
              Kind::Timeout);
  }
}

// A server that listens but never accepts: once its queue is full, a connection is never made.
TEST(Http, AConnectionThatIsNeverMadeIsAFailureToConnectNotASlowAnswer) {
  os::Descriptor listener(::socket(AF_INET, SOCK_STREAM, 0));
  // Port 0 lets the system choose a free one; getsockname() below reads it back for the
  // connections and the URL.
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 0), 0);
  socklen_t size = sizeof address;
  ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
  // The sockets stay open in this vector for the rest of the test, to keep the queue full. They
  // are non-blocking because a connect() that finds the queue full would otherwise hang the test
  // itself.
  std::vector<os::Descriptor> queued;
  for (int i = 0; i < 4; ++i) {
    queued.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    ::connect(queued.back().get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  auto origin = fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port));
  EXPECT_EQ(failure_of(fetch(HttpClient(), {.url = origin, .timeouts = HttpTimeouts{.connect = 100ms}})),
            Kind::Connect);
}

TEST(Http, AnEndlessBodyStopsAtTheCapAndAStalledWriterEndsWithTheServer) {
  // The optional lets the test end the server at a moment of its choosing.
  auto server = std::optional(serve([](HttpExchange& exchange) {
    exchange.begin(200, {});
    while (exchange.write(std::string(65536, 'x'))) continue;
  }));
  EXPECT_EQ(failure_of(fetch(HttpClient(), {.url = server->origin()})), Kind::TooLarge);
  // Nobody reads this response, so the handler gets stuck in write() once the buffers between the
  // two are full. The reset() below has to end that write, or the test would hang.
  auto unread = HttpClient().send({.url = server->origin()}, patience());
  // Copied first, since the server cannot be asked once it is gone.
  auto origin = server->origin();
  server.reset();
  EXPECT_EQ(failure_of(fetch(HttpClient(), {.url = origin})), Kind::Connect);
}

TEST(HttpClient, CredentialsFollowARedirectOnlyWithinTheOrigin) {
  auto other = serve(echo);
  // The query names the target: "/?/echo" answers 307 with the location "/echo", and "/see?/echo"
  // does the same with 303.
  auto server = serve([&](HttpExchange& exchange) {
    if (exchange.path() == "/echo") return echo(exchange);
    exchange.respond(exchange.path() == "/see" ? 303 : 307,
                     {{"location", std::string(exchange.query().value_or(""))}});
  });
  auto follow = [&](std::string target, HttpClientOptions options = {}) {
    // The second secret sits under a name that no list of known credentials would hold. The accept
    // header is one that may cross origins.
    Headers headers{{"authorization", "secret"}, {"x-any-key", "secret"}, {"accept", "a/b"}};
    return HttpClient(options).send({"POST", server.origin() + target, headers, "body"}, patience());
  };

  auto within = follow("/?/echo").value();
  EXPECT_EQ(within.headers().get("authorization"), "secret");
  EXPECT_EQ(within.read_all(100, patience()), "POST /echo body");
  // 303 turns the POST into a GET without its body, hence nothing after the last space; the 307
  // above kept both.
  EXPECT_EQ(follow("/see?/echo")->read_all(100, patience()), "GET /echo ");

  auto across = follow("/?" + other.origin()).value();
  EXPECT_EQ(across.headers().get("accept"), "a/b");
  // The other server differs in its port alone, which is enough for another origin. It echoes each
  // header it got, so a secret under any name would show up here.
  for (const auto& header : across.headers()) EXPECT_NE(header.value, "secret");

  EXPECT_EQ(failure_of(follow("/?")), Kind::Redirect);
  EXPECT_EQ(failure_of(follow("/?file:///etc/passwd")), Kind::Redirect);
  EXPECT_EQ(failure_of(follow("/?/echo", {.allow_redirect = [](const Url&) { return false; }})),
            Kind::Redirect);
  // With 0 the redirect itself is the result, not an error.
  EXPECT_EQ(follow("/?/echo", {.max_redirects = 0})->status(), 307);
}

TEST(HttpClient, RefusesMalformedRequestsAndBypassesTheProxyForThisMachine) {
  auto server = serve(echo);
  // In turn: a scheme other than http, a URL that does not parse, a method with a space in it, and
  // a header value whose line break would start a header of its own.
  for (HttpRequest request :
       {HttpRequest{.url = "file:///etc/passwd"}, HttpRequest{.url = "nowhere"},
        HttpRequest{"GET /x", server.origin()}, HttpRequest{"GET", server.origin(), {{"a", "b\r\nc: d"}}}}) {
    EXPECT_EQ(failure_of(fetch(HttpClient(), request)), Kind::InvalidRequest);
  }
  auto proxy = serve([](HttpExchange& exchange) { exchange.respond(200, {}, "proxied"); });
  testing::ScopedEnv variable("http_proxy", proxy.origin());
  EXPECT_EQ(fetch(HttpClient(), {.url = server.origin()}), "GET / ");
  // Names under .invalid never resolve, so this answer can only have come by way of the proxy. The
  // fetch before it ran with the same variable set and still went straight to the server.
  EXPECT_EQ(fetch(HttpClient(), {.url = "http://far.invalid/"}), "proxied");
}

TEST(HttpClient, VerifiesTheCertificateAndTheHostName) {
  auto server = serve(echo);
  // Both stand in front of the same plain server. They differ in the name on the certificate, so
  // the last check fails on the name although the authority is trusted.
  testing::TlsServer right(server.port());
  testing::TlsServer misnamed(server.port(), "DNS:elsewhere.test");
  auto trusting = [](const auto& front) { return HttpClient({.authority_file = front.authority_file()}); };
  EXPECT_EQ(fetch(trusting(right), {.url = right.origin()}), "GET / ");
  EXPECT_EQ(failure_of(fetch(HttpClient(), {.url = right.origin()})), Kind::Connect);
  EXPECT_EQ(failure_of(fetch(trusting(misnamed), {.url = misnamed.origin()})), Kind::Connect);
}

TEST(HttpServer, AnswersMalformedAndOversizedRequestsAndLivesOn) {
  auto server = serve(echo);
  // Asking for a close lets converse() return as soon as the answer is complete, instead of
  // waiting for its token.
  const std::string post = "POST / HTTP/1.1\r\nconnection: close\r\n";
  const std::string chunked = post + "transfer-encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal: 401 is 1025 bytes, one over what echo() takes, and 400 is 1024,
  // which just fits. In the last case the interim 100 comes before the real answer, so it is what
  // the reply starts with.
  const std::pair<std::string, const char*> cases[] = {
      {"\x01\x02 nonsense\r\n\r\n", "400"},
      {post + "content-length: 1\r\ncontent-length: 2\r\n\r\nab", "400"},
      {post + "a: " + std::string(200'000, 'x'), "431"},
      {post + "content-length: 1025\r\n\r\n", "413"},
      {chunked + "401\r\n" + std::string(1025, 'x') + "\r\n0\r\n\r\n", "413"},
      {chunked + "zz\r\n", "400"},
      {chunked + "400\r\n" + std::string(1024, 'x') + "\r\n0\r\n\r\n", "200"},
      {post + "expect: 100-continue\r\ncontent-length: 1\r\n\r\nx", "100"},
  };
  for (const auto& [request, status] : cases) {
    EXPECT_THAT(converse(server, request), StartsWith(std::string("HTTP/1.1 ") + status))
        << request.substr(0, 90);
  }
  // The refusal can come while the client is still sending its 8 MiB. The client must report that
  // answer and not a broken connection.
  auto refused = HttpClient().send({"POST", server.origin(), {}, std::string(8 << 20, 'x')}, patience());
  EXPECT_EQ(refused.value().status(), 413);
}

TEST(HttpServer, AnswersPipelinedRequestsInOrder) {
  // The body "a" runs straight into the next request, so the server must take exactly one byte of
  // it. The last request asks for the close that ends converse().
  auto answer = converse(serve(echo),
                         "POST /1 HTTP/1.1\r\ncontent-length: 1\r\n\r\naHEAD /2 HTTP/1.1\r\n\r\n"
                         "GET /3 HTTP/1.1\r\nconnection: close\r\n\r\n");
  // The answer to HEAD gives the length of "HEAD /2 ", 8 bytes, but not the bytes themselves, so
  // the next status line follows its blank line directly.
  EXPECT_THAT(answer, HasSubstr("POST /1 aHTTP/1.1 200 OK\r\ncontent-length: 8\r\n\r\nHTTP/1.1 200"));
  EXPECT_THAT(answer, EndsWith("GET /3 "));
}

// True once the server has closed the connection, rather than the wait having run out.
bool is_closed_by_the_server(const Socket& socket) {
  // One token serves the whole loop, so that its state afterwards tells which of the two ended the
  // wait.
  auto wait = patience();
  std::string ignored;
  while (socket.receive(ignored, wait)) ignored.clear();
  return !wait.cancelled();
}

TEST(HttpServer, ClosesConnectionsThatSendNoWholeHeaderOrBodyOrIdleWhileOthersAreServed) {
  auto server = HttpServer::start(echo, 0, {.header = 200ms, .idle = 200ms}).value();
  auto silent = Socket::connect(server.port()).value();
  auto partial = Socket::connect(server.port()).value();
  partial.send("GET / HTTP/1.1\r\nhost: x\r\n", patience());
  auto kept = Socket::connect(server.port()).value();
  kept.send("GET /kept HTTP/1.1\r\nhost: x\r\n\r\n", patience());
  // The whole reply must be in before this connection counts as idle.
  std::string reply;
  while (!reply.contains("GET /kept ")) ASSERT_TRUE(kept.receive(reply, patience()));
  auto stalled_body = Socket::connect(server.port()).value();
  // Two bytes of the ten announced: echo() is left waiting for the rest, and the failed read makes
  // it answer 400.
  stalled_body.send("POST / HTTP/1.1\r\nhost: x\r\ncontent-length: 10\r\n\r\nab", patience());
  std::string refusal;
  while (!refusal.contains("\r\n")) ASSERT_TRUE(stalled_body.receive(refusal, patience()));
  EXPECT_THAT(refusal, StartsWith("HTTP/1.1 400"));

  EXPECT_EQ(fetch(HttpClient(), {.url = server.origin() + "/other"}), "GET /other ");
  for (const auto* socket : {&silent, &partial, &kept}) EXPECT_TRUE(is_closed_by_the_server(*socket));
}

TEST(HttpServer, ManyConnectionsThatSendNothingHoldNoThreads) {
  // The long header limit keeps the silent connections open until the threads have been counted.
  auto server = HttpServer::start(echo, 0, {.header = 60s}).value();
  std::vector<Socket> silent;
  for (int i = 0; i < 200; ++i) silent.push_back(Socket::connect(server.port()).value());
  EXPECT_EQ(fetch(HttpClient(), {.url = server.origin() + "/"}), "GET / ");
  auto status = os::read_text("/proc/self/status").value();
  // The 8 skips the label "Threads:". The count covers the whole process, and one thread per
  // connection would bring it above 200.
  auto line = std::string_view(status).substr(status.find("Threads:") + 8);
  EXPECT_LT(text::parse_number<int>(text::trim(line.substr(0, line.find('\n')))).value(), 100);
}

// Root may start threads past any limit, so the child becomes someone else first.
[[noreturn]] void serve_while_no_thread_can_start() {
  // The group goes first, because after setuid() the process may no longer change it. Code 2 tells
  // this failure apart from a failed check, which gives 1.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
  auto server = serve(echo);
  auto request = "GET /a HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";
  bool answered_before = converse(server, request).starts_with("HTTP/1.1 200");
  rlimit usual{};
  ::getrlimit(RLIMIT_NPROC, &usual);
  // Only the soft limit is lowered. An ordinary user cannot raise a hard limit again, and the last
  // check needs the usual one back.
  rlimit none{1, usual.rlim_max};
  ::setrlimit(RLIMIT_NPROC, &none);
  bool closed_unanswered = converse(server, request).empty();
  bool start_refused = !HttpServer::start(echo).has_value();
  ::setrlimit(RLIMIT_NPROC, &usual);
  bool answered_after = converse(server, request).starts_with("HTTP/1.1 200");
  std::_Exit(answered_before && closed_unanswered && start_refused && answered_after ? 0 : 1);
}

TEST(HttpServerDeathTest, AConnectionWithNoThreadIsClosedAndTheNextIsAnsweredAndANewServerIsRefused) {
  // A fork of this many-threaded program could inherit a lock that another thread held; a fresh one cannot.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The text is matched against what the child wrote to stderr, so the server has to report the
  // lack of a thread as well as survive it.
  EXPECT_EXIT(serve_while_no_thread_can_start(), ::testing::ExitedWithCode(0), "no thread could be started");
}

}  // namespace
}  // namespace zuvo::net
