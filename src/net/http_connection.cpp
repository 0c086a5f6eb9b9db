/*
 * Serves the requests on one socket in turn, on the calling thread. For each one serve_requests
 * makes a fresh Exchange, which feeds received bytes to the Beast parser until the header is
 * whole, then calls the handler, which pulls the body and pushes the reply. Bytes not yet consumed
 * stay in the shared `input`, where the next request may already have begun. The reply's state and
 * the keep-alive choice made with its head decide whether the connection goes round again.
 */
#include "net/http_connection.h"

#include <limits>

#include <boost/beast/http/basic_parser.hpp>

#include "base/text.h"

namespace zuvo::net {
namespace {

namespace http = boost::beast::http;

constexpr std::size_t max_head_bytes = 64 * 1024;
constexpr auto linger_limit = 5s;
constexpr std::string_view framing_headers[] = {"connection", "content-length", "transfer-encoding"};

// Takes the parts of one request from Beast, which does all the checking.
class RequestParser final : public http::basic_parser<true> {
 public:
  RequestParser() {
    header_limit(max_head_bytes);
    body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  std::string method;
  std::string target;
  int version = 11;
  Headers headers;
  std::string body;

 private:
  using Text = boost::beast::string_view;
  using Code = boost::beast::error_code;

  void on_request_impl(http::verb, Text name, Text path, int number, Code&) override {
    method = name;
    target = path;
    version = number;
  }
  void on_field_impl(http::field, Text name, Text value, Code&) override {
    // Fields after the header are the trailers of a chunked body. They are dropped, so the headers
    // a handler has seen do not change under it.
    if (!is_header_done()) headers.add(text::ascii_lower(name), value);
  }
  std::size_t on_body_impl(Text bytes, Code&) override {
    body += bytes;
    return bytes.size();
  }
  std::size_t on_chunk_body_impl(std::uint64_t, Text bytes, Code& code) override {
    return on_body_impl(bytes, code);
  }
  void on_response_impl(int, Text, int, Code&) override {}
  void on_header_impl(Code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, Code&) override {}
  void on_chunk_header_impl(std::uint64_t, Text, Code&) override {}
  void on_finish_impl(Code&) override {}
};

class Exchange final : public HttpExchange {
 public:
  // `input` holds what has been received but not parsed, and is carried from one request to the next.
  // The header must be whole by the end of `header_wait`, a child of `gone`, and a body may not pause
  // for longer than `stall_limit`.
  Exchange(const Socket& socket, std::string& input, const Cancel& gone, const Cancel& header_wait,
           Duration stall_limit)
      : socket_(socket), input_(input), gone_(gone), header_wait_(header_wait), stall_limit_(stall_limit) {}

  // Whether the connection can carry another request afterwards.
  bool run(const HttpHandler& handler) {
    while (!request_.is_header_done()) {
      auto progress = parse_more(header_wait_);
      // Both replies go out with "connection: close", as the request is not done. A client that
      // left or overran header_wait_ gets none.
      if (progress == Progress::Malformed) respond(400);
      if (progress == Progress::HeadTooLarge) respond(431);
      if (progress != Progress::Made) return false;
    }
    handler(*this);
    if (reply_ == Reply::NotBegun) respond(500);
    return reply_ == Reply::Complete && keep_alive_;
  }

  // A reply that was sent while the client may still be sending.
  bool answered_early() const { return reply_ == Reply::Complete && !request_.is_done(); }

  const std::string& method() const override { return request_.method; }
  const std::string& target() const override { return request_.target; }
  const Headers& headers() const override { return request_.headers; }
  const Cancel& cancel() const override { return gone_; }

  Result<std::string, BodyError> read_body(std::size_t limit) override {
    // A declared length is refused before the client is told to go on. A chunked body declares
    // none, counts as 0 here and is measured as it grows.
    if (request_.content_length().value_or(0) > limit) return fail(BodyError::TooLarge);
    if (text::equal_ignoring_ascii_case(headers().get("expect").value_or(""), "100-continue")) {
      socket_.send("HTTP/1.1 100 Continue\r\n\r\n", gone_);
    }
    // Until now the parser stopped after the header and left the body in input_. Eager, it goes on
    // through as much of the body as has arrived.
    request_.eager(true);
    while (!request_.is_done()) {
      // A new timeout for each step limits the pause between arrivals, not the time for the whole
      // body.
      if (parse_more(gone_.with_timeout(stall_limit_)) != Progress::Made) return fail(BodyError::Unreadable);
      if (request_.body.size() > limit) return fail(BodyError::TooLarge);
    }
    return std::move(request_.body);
  }

  void respond(int status, const Headers& headers, std::string_view body) override {
    if (reply_ != Reply::NotBegun) return;
    auto head = write_head(status, headers, fmt::format("content-length: {}\r\n", body.size()));
    // To HEAD, a 12-byte body is announced as "content-length: 12" but not sent.
    if (has_body_) head += body;
    reply_ = socket_.send(head, gone_) ? Reply::Complete : Reply::Broken;
  }
  void respond(int status) { respond(status, {}, {}); }

  void begin(int status, const Headers& headers) override {
    if (reply_ != Reply::NotBegun) return;
    auto head = write_head(status, headers, is_chunked() ? "transfer-encoding: chunked\r\n" : "");
    reply_ = socket_.send(head, gone_) ? Reply::Streaming : Reply::Broken;
  }

  bool write(std::string_view piece) override {
    if (reply_ != Reply::Streaming) return false;
    // An empty chunk would read "0\r\n\r\n", which ends the stream.
    if (piece.empty() || !has_body_) return true;
    auto framed = is_chunked() ? fmt::format("{:x}\r\n{}\r\n", piece.size(), piece) : std::string(piece);
    if (!socket_.send(framed, gone_)) reply_ = Reply::Broken;
    return reply_ == Reply::Streaming;
  }

  void finish() override {
    if (reply_ != Reply::Streaming) return;
    bool sent = !has_body_ || !is_chunked() || socket_.send("0\r\n\r\n", gone_);
    reply_ = sent ? Reply::Complete : Reply::Broken;
  }

 private:
  // respond() goes from NotBegun straight to Complete; begin() goes to Streaming, and finish()
  // from there to Complete. A failed send of the reply leads to Broken, which nothing leaves.
  enum class Reply { NotBegun, Streaming, Complete, Broken };
  enum class Progress { Made, Closed, Malformed, HeadTooLarge };

  // Takes one step: parses what is held, or receives more if that is nothing or too little. Made
  // may mean only that bytes arrived, so callers loop on the parser's own state.
  Progress parse_more(const Cancel& wait) {
    if (!input_.empty()) {
      boost::beast::error_code code;
      input_.erase(0, request_.put(boost::asio::buffer(input_), code));
      if (!code) return Progress::Made;
      // Tested before need_more, so that a head without an end stops the reading instead of
      // growing input_ further.
      if (code == http::error::header_limit || input_.size() > max_head_bytes) return Progress::HeadTooLarge;
      if (code != http::error::need_more) return Progress::Malformed;
    }
    return socket_.receive(input_, wait) ? Progress::Made : Progress::Closed;
  }

  // An HTTP/1.0 client knows no chunks: its stream ends with the connection.
  bool is_chunked() const { return request_.version >= 11; }

  // Also sets has_body_ and keep_alive_, so it must run before either is read.
  std::string write_head(int status, const Headers& headers, std::string_view framing) {
    bool status_has_body = status != 204 && status != 304;
    has_body_ = status_has_body && method() != "HEAD";
    // If part of the request is unread, its body would be taken for the next request. The choice
    // is final once the head is sent, even if the body is read later.
    keep_alive_ = request_.is_done() && request_.keep_alive() && is_chunked();

    auto head = fmt::format("HTTP/1.1 {} {}\r\n", status, reason_phrase(status));
    for (const auto& [name, value] : headers) {
      if (!is_valid_header_name(name) || !is_valid_header_value(value)) continue;
      if (!text::is_one_of(text::ascii_lower(name), framing_headers)) head += name + ": " + value + "\r\n";
    }
    if (status_has_body) head += framing;
    if (!keep_alive_) head += "connection: close\r\n";
    return head + "\r\n";
  }

  const Socket& socket_;
  std::string& input_;
  const Cancel& gone_;
  const Cancel& header_wait_;
  const Duration stall_limit_;
  RequestParser request_;
  Reply reply_ = Reply::NotBegun;
  bool has_body_ = true;
  bool keep_alive_ = false;
};

// Closing a socket with unread input resets it, which can destroy the reply before the client reads it.
void discard_rest(const Socket& socket, const Cancel& gone) {
  socket.end_sending();
  // One limit for the whole drain, so a client that keeps sending holds the thread for about five
  // seconds, not for ever.
  auto limit = gone.with_timeout(linger_limit);
  for (std::string ignored; !limit.cancelled() && socket.receive(ignored, limit);) ignored.clear();
}

}  // namespace

AfterRequests serve_requests(const Socket& socket, std::string& input, const HttpHandler& handler,
                             const Cancel& gone, Instant first_header_due, Duration header_limit) {
  for (auto header_due = first_header_due; !gone.cancelled(); header_due = Clock::now() + header_limit) {
    auto header_wait = gone.with_deadline(header_due);
    Exchange exchange(socket, input, gone, header_wait, header_limit);
    if (!exchange.run(handler)) {
      if (exchange.answered_early()) discard_rest(socket, gone);
      break;
    }
    // Bytes left over are already off the socket, so waiting for it to become readable could leave
    // their request unanswered.
    if (input.empty()) return AfterRequests::KeepOpen;
  }
  // Explicit, because a child between fork and exec may hold a copy of the descriptor.
  socket.end_sending();
  return AfterRequests::Close;
}

}  // namespace zuvo::net
