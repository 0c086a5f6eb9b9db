/*
 * Sends HTTP requests through libcurl and hands out the response body in pieces, on the thread
 * that asks for them. HttpClient::send() checks the request, then makes one Transfer per hop and
 * waits for its head; the Transfer whose answer is not followed any further lives on inside the
 * HttpResponse. Bytes move while await_head() or read() runs drive(), and the libcurl callbacks
 * put them into headers_ and arrived_. A Transfer borrows its multi handle, with the open
 * connections in it, from the ConnectionPool and returns it when destroyed. Copies of a client and
 * their responses share that pool, which lasts as long as any of them.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::net {
namespace {

using Kind = HttpError::Kind;

// Limits what is kept, not how many transfers may run at once: with 8 handles idle, a ninth that
// comes back is destroyed along with its connections.
constexpr std::size_t max_idle_handles = 8;
// Counts all head lines of one Transfer, including those of interim responses and trailers. A
// redirect starts again from zero.
constexpr std::size_t max_head_bytes = 512 * 1024;
// A long, because curl_easy_setopt() is variadic and reads a long for this option.
constexpr long receive_buffer_bytes = 64 * 1024;
// A piece of the body that stays this small is still in the processor's cache when the caller reads it;
// libcurl would otherwise gather megabytes from a fast peer in one step.
constexpr std::size_t max_piece_bytes = receive_buffer_bytes;

// The body's framing is libcurl's to choose; a caller's copy, as a relay may pass on, would contradict it.
constexpr std::string_view framing_headers[] = {"content-length", "transfer-encoding", "expect"};

// No limit becomes the latest possible instant, so drive() can take the earlier of two deadlines
// without asking whether either exists.
Instant deadline_after(Instant start, std::optional<Duration> limit) {
  return limit ? start + *limit : Instant::max();
}

// Whatever is not plainly a failure to connect counts as Transport. That includes the write error
// which libcurl reports when on_head refuses a head that is too large.
Kind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_PEER_FAILED_VERIFICATION:
    // libcurl is given only the connect limit; the others are kept by the transfer itself.
    case CURLE_OPERATION_TIMEDOUT:
      return Kind::Connect;
    default:
      return Kind::Transport;
  }
}

}  // namespace

// libcurl keeps open connections in a multi handle, which only one thread may use at a time. So each
// transfer borrows one, and is driven by the thread that reads it.
class ConnectionPool {
 public:
  // Cleaning up a multi handle closes the connections it keeps. No easy handle may still be in it,
  // which ~Transfer sees to before giving it back.
  struct Cleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
  };
  using Multi = std::unique_ptr<CURLM, Cleanup>;

  Multi borrow();
  void give_back(Multi multi);

 private:
  std::mutex mutex_;
  std::vector<Multi> idle_;
};

// One request and its response, without redirects.
class Transfer {
 public:
  // The time-outs count from `started`, which is earlier than now after a redirect.
  Transfer(std::shared_ptr<ConnectionPool> pool, const HttpClientOptions& options, Url url,
           HttpRequest request, Instant started);
  // libcurl holds `this` and the address of error_text_, so a Transfer must stay where it was
  // made. It is passed around by unique_ptr for that reason.
  Transfer(const Transfer&) = delete;
  ~Transfer();

  // Ends the transfer and gives back what it was made with.
  static HttpRequest take_request(std::unique_ptr<Transfer> transfer) {
    // libcurl still points into the request's body, so nothing may drive the transfer after this
    // move. Its destructor runs before the next hop begins, which puts the handle back in time to
    // be borrowed again.
    return std::move(transfer->request_);
  }

  Result<void, HttpError> await_head(const Cancel& cancel);
  Result<std::optional<std::string_view>, HttpError> read(const Cancel& cancel);

  int status() const { return status_; }
  const Headers& headers() const { return headers_; }
  const Url& url() const { return url_; }

 private:
  void set_connection_options(const HttpClientOptions& options);
  void set_request_options();
  void receive_head_line(std::string_view line);

  // Moves bytes until `ready()` or the end of the transfer.
  Result<void, HttpError> drive(const std::function<bool()>& ready, Instant deadline, const Cancel& cancel);
  void step();
  HttpError failure() const;

  // Shared, so that a response can still give its handle back when the client is gone.
  std::shared_ptr<ConnectionPool> pool_;
  Url url_;
  HttpRequest request_;
  HttpTimeouts timeouts_;
  Instant started_;

  ConnectionPool::Multi multi_;
  CURL* easy_;
  // libcurl uses the list without copying it, so it is freed after the easy handle.
  curl_slist* header_lines_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_text_{};

  int status_ = 0;
  Headers headers_;
  std::size_t head_bytes_ = 0;
  bool head_complete_ = false;
  // read() hands out a view into this string, so it may change only once the caller has asked for
  // the next piece.
  std::string arrived_;
  bool handed_out_ = false;  // whether the caller has seen arrived_
  bool paused_ = false;      // libcurl holds bytes back until arrived_ has been handed out
  // Empty while the transfer runs. CURLE_OK means that it ended as it should, anything else that
  // it failed.
  std::optional<CURLcode> outcome_;
};

ConnectionPool::Multi ConnectionPool::borrow() {
  // A local static is initialised once even when several threads arrive together, and this has to
  // happen before the first curl_multi_init().
  [[maybe_unused]] static const auto initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  std::lock_guard lock(mutex_);
  if (idle_.empty()) return Multi(curl_multi_init());
  // The handle given back last goes out first, so requests made one after another find the same
  // open connection.
  auto multi = std::move(idle_.back());
  idle_.pop_back();
  return multi;
}

void ConnectionPool::give_back(Multi multi) {
  std::lock_guard lock(mutex_);
  // When the pool is full, `multi` is destroyed as a parameter, after the lock has been released,
  // so closing its connections holds nobody up.
  if (idle_.size() < max_idle_handles) idle_.push_back(std::move(multi));
}

// Members are initialised in the order of their declaration: timeouts_ reads request_, not the
// parameter already moved from, and multi_ needs pool_. Time-outs in the request replace the
// client's as a whole, not field by field.
Transfer::Transfer(std::shared_ptr<ConnectionPool> pool, const HttpClientOptions& options, Url url,
                   HttpRequest request, Instant started)
    : pool_(std::move(pool)),
      url_(std::move(url)),
      request_(std::move(request)),
      timeouts_(request_.timeouts.value_or(options.timeouts)),
      started_(started),
      multi_(pool_->borrow()),
      easy_(curl_easy_init()) {
  set_connection_options(options);
  set_request_options();

  curl_write_callback on_head = [](char* bytes, size_t, size_t count, void* self) -> size_t {
    auto& transfer = *static_cast<Transfer*>(self);
    // Returning less than `count` makes libcurl abort the transfer.
    if ((transfer.head_bytes_ += count) > max_head_bytes) return 0;
    transfer.receive_head_line({bytes, count});
    return count;
  };
  curl_write_callback on_body = [](char* bytes, size_t, size_t count, void* self) -> size_t {
    auto& transfer = *static_cast<Transfer*>(self);
    // With nothing waiting, a piece is accepted whatever its size, or the transfer could pause
    // with nothing for the reader to take. With 60,000 bytes waiting, 10,000 more would pass
    // 65,536, so libcurl keeps them and delivers them again after the pause.
    if (!transfer.arrived_.empty() && transfer.arrived_.size() + count > max_piece_bytes) {
      transfer.paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    transfer.arrived_.append(bytes, count);
    return count;
  };
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, on_head);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_text_.data());
  // A constructor has no result to return, so the failure is stored as the outcome and
  // await_head() reports it.
  if (curl_multi_add_handle(multi_.get(), easy_) != CURLM_OK) outcome_ = CURLE_FAILED_INIT;
}

// The easy handle leaves the multi handle before either is used further, and the multi handle goes
// back last, with no transfer in it. Removing an unfinished transfer closes its connection; that
// of a finished one stays open for reuse.
Transfer::~Transfer() {
  curl_multi_remove_handle(multi_.get(), easy_);
  curl_easy_cleanup(easy_);
  curl_slist_free_all(header_lines_);
  pool_->give_back(std::move(multi_));
}

void Transfer::set_connection_options(const HttpClientOptions& options) {
  // libcurl copies string options, so the text need not outlive the call. The request body and the
  // header list are the exceptions.
  curl_easy_setopt(easy_, CURLOPT_URL, url_.text().c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  // Without this, libcurl may use signals for its time-outs, which does not go with several
  // threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, receive_buffer_bytes);
  // Otherwise a proxy's answer to CONNECT would reach on_head, and its 200 and blank line would
  // pass for the head of the real response.
  curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Nothing is multiplexed here, and with HTTP/1.1 a dropped response is a closed socket at once.
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
  // Or a cancel would have to wait for a name lookup to end.
  curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);

  // Left unset, this option has libcurl take the proxy from the environment. A loopback URL is
  // exempt whatever `proxies` says, since on the proxy's machine the same address would mean the
  // proxy itself.
  if (url_.is_loopback() || options.proxies == HttpClientOptions::Proxies::None)
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
  if (timeouts_.connect)
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long{to_millis(*timeouts_.connect)});
  if (!options.user_agent.empty()) curl_easy_setopt(easy_, CURLOPT_USERAGENT, options.user_agent.c_str());

  const char* authorities =
      options.authority_file.empty() ? std::getenv("SSL_CERT_FILE") : options.authority_file.c_str();
  if (authorities && *authorities) curl_easy_setopt(easy_, CURLOPT_CAINFO, authorities);
  // CAPATH adds to CAINFO, so a directory built into libcurl would go on being trusted beside the
  // caller's own file.
  if (!options.authority_file.empty()) curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
}

void Transfer::set_request_options() {
  // This changes only the word that is sent. How libcurl treats the bodies depends on the options
  // below, so HEAD needs NOBODY, or libcurl would wait for a body that does not come.
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  if (request_.method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (!request_.body.empty() || text::is_one_of(request_.method, {"POST", "PUT", "PATCH"})) {
    // The size is given because a body may hold zero bytes, at which libcurl would otherwise stop.
    // An empty POST still states a length of 0. The data is not copied, so request_ must stay
    // untouched while the transfer runs.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
  }

  // To libcurl, "name:" means "leave out your own" and "name;" means an empty value.
  auto add_line = [&](const std::string& line) {
    header_lines_ = curl_slist_append(header_lines_, line.c_str());
  };
  for (const auto& [name, value] : request_.headers) {
    if (text::is_one_of(text::ascii_lower(name), framing_headers)) continue;
    // A value of blanks alone counts as empty too, or libcurl would take the line as an order to
    // leave the header out. So "accept" with "a/b" gives "accept: a/b", and "a" with two spaces
    // gives "a;".
    add_line(text::trim(value, " \t").empty() ? name + ';' : name + ": " + value);
  }
  // Keeps libcurl from holding back a large body while it waits for a 100 from the server.
  add_line("Expect:");
  // With a body set, libcurl would otherwise declare it to be form data.
  if (!request_.headers.get("content-type")) add_line("Content-Type:");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_lines_);
}

// Gets one line per call. A status line needs no case of its own: "HTTP/1.1 200 OK" has no colon,
// and with one in its reason the part before it holds spaces and is no valid name.
void Transfer::receive_head_line(std::string_view line) {
  if (head_complete_) return;  // a trailer
  line = text::trim_end(line, "\r\n");
  if (line.empty()) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    status_ = static_cast<int>(status);
    head_complete_ = status_ >= 200;
    // A status such as 100 only announces the real response, so its headers must not mix with
    // those that follow.
    if (!head_complete_) headers_ = {};
  } else if (auto halves = text::split_once(line, ":"); halves && is_valid_header_name(halves->first)) {
    headers_.add(text::ascii_lower(halves->first), std::string(text::trim(halves->second, " \t")));
  }
}

Result<void, HttpError> Transfer::await_head(const Cancel& cancel) {
  TRY(drive([this] { return head_complete_; }, deadline_after(started_, timeouts_.head), cancel));
  // drive() also succeeds when the transfer ends, which can be before the head is complete.
  if (!head_complete_) return fail(failure());
  return {};
}

Result<std::optional<std::string_view>, HttpError> Transfer::read(const Cancel& cancel) {
  // This is where the view from the previous call becomes invalid. It has to come before the
  // resume below, or on_body would find the old bytes and pause again.
  if (std::exchange(handed_out_, false)) arrived_.clear();
  // The flag is reset before libcurl resumes, because on_body may run inside that call and set it
  // anew.
  if (std::exchange(paused_, false)) {
    // The bytes held back arrive at once, from within this call.
    if (auto resumed = curl_easy_pause(easy_, CURLPAUSE_CONT); resumed != CURLE_OK) outcome_ = resumed;
  }
  // The idle limit counts from this call, so the time a caller spends on a piece between reads is
  // not held against the peer.
  TRY(drive([this] { return !arrived_.empty(); }, deadline_after(Clock::now(), timeouts_.idle), cancel));
  // Bytes go before the outcome: if the transfer broke after sending some, this call returns them
  // and the next one reports the error.
  if (!arrived_.empty()) {
    handed_out_ = true;
    return arrived_;
  }
  if (outcome_ != CURLE_OK) return fail(failure());
  return std::nullopt;
}

Result<void, HttpError> Transfer::drive(const std::function<bool()>& ready, Instant deadline,
                                        const Cancel& cancel) {
  auto total_deadline = deadline_after(started_, timeouts_.total);
  const HttpError timed_out{Kind::Timeout, "operation timed out"};
  while (!cancel.cancelled()) {
    // Checked before any deadline, so what has already arrived is handed over even when time is
    // up.
    if (ready() || outcome_) return {};
    if (Clock::now() >= total_deadline) return fail(timed_out);
    step();
    if (ready() || outcome_) return {};

    auto now = Clock::now();
    // Comes after step(), so even a wait whose limit is already over picks up what the socket
    // holds. The total limit is stricter and is checked first.
    if (now >= deadline) return fail(timed_out);
    // An absent limit would be too large for the int that the poll takes. The hour only sends the
    // loop round once more.
    auto wait = std::clamp<Duration>(std::min(deadline, total_deadline) - now, 0s, 1h);
    // Cancelling may happen on another thread, and curl_multi_wakeup() is the one call allowed
    // from there while this thread polls. A wakeup that comes just before the poll still ends it.
    auto wake = cancel.on_cancel([this] { curl_multi_wakeup(multi_.get()); });
    // The added millisecond keeps a remainder below one from becoming a poll of 0, which would
    // spin until the deadline.
    curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(to_millis(wait)) + 1, nullptr);
  }
  return fail(HttpError{Kind::Cancelled, "the request was cancelled"});
}

void Transfer::step() {
  int count = 0;
  if (curl_multi_perform(multi_.get(), &count) != CURLM_OK) outcome_ = CURLE_FAILED_INIT;
  // The multi handle holds this one transfer, so a finished message can only be about it.
  while (const auto* message = curl_multi_info_read(multi_.get(), &count)) {
    if (message->msg == CURLMSG_DONE) outcome_ = message->data.result;
  }
}

HttpError Transfer::failure() const {
  // An outcome must be there by now. CURLE_OK can get here when the transfer ended well but
  // without a complete head, which counts as an empty reply.
  auto code = outcome_ == CURLE_OK ? CURLE_GOT_NOTHING : *outcome_;
  std::string_view detail = error_text_[0] ? error_text_.data() : curl_easy_strerror(code);
  std::string_view stage = head_complete_ ? "error reading the response body" : "error sending request";
  return {kind_of(code), fmt::format("{}: {}", stage, utf8::lossy(detail)), code == CURLE_OPERATION_TIMEDOUT};
}

namespace {

// A credential can ride in a header of any name, so this lists what may cross origins, not what may not.
constexpr std::string_view portable_headers[] = {"accept",       "accept-encoding", "accept-language",
                                                 "content-type", "range",           "user-agent"};

std::unexpected<HttpError> invalid(std::string message) {
  return fail(HttpError{Kind::InvalidRequest, std::move(message)});
}

// A redirect status without a location gives nullopt, so the caller gets that response as it is.
std::optional<std::string_view> redirect_location(const Transfer& transfer) {
  int status = transfer.status();
  bool redirects = (status >= 301 && status <= 303) || status == 307 || status == 308;
  return redirects ? transfer.headers().get("location") : std::nullopt;
}

// Turns the request into the one that a redirect with this status asks for.
void redirect(HttpRequest& request, int status, bool same_origin) {
  // 303 turns all but HEAD into GET, while 301 and 302 do so for POST alone: a PUT answered with
  // 302 is sent again as a PUT, body included. 307 and 308 change nothing here.
  if (status == 303 ? request.method != "HEAD" : status <= 302 && request.method == "POST") {
    request.method = "GET";
    request.body.clear();
    request.headers.remove("content-type");
  }
  if (same_origin) return;
  Headers portable;
  for (const auto& [name, value] : request.headers) {
    if (text::is_one_of(text::ascii_lower(name), portable_headers)) portable.add(name, value);
  }
  request.headers = std::move(portable);
}

}  // namespace

Result<Url, HttpError> check_request(const HttpRequest& request) {
  auto url = Url::parse(request.url);
  if (!url) return invalid("invalid URL: " + url.error().message);
  if (!url->is_http()) return invalid("URL scheme is not allowed");
  // A method follows the same token rule as a header name, so "GET /x" is refused for its space
  // and slash.
  if (!is_valid_header_name(request.method)) return invalid("invalid HTTP method");
  for (const auto& [name, value] : request.headers) {
    if (!is_valid_header_name(name)) return invalid("invalid HTTP header name");
    // The message names the header but leaves out the value, which may be a secret.
    if (!is_valid_header_value(value)) return invalid("invalid value of the HTTP header " + name);
  }
  return *std::move(url);
}

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Transfer to destroy
// it.
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

// A response that has been moved from holds no Transfer, so neither this nor the other methods may
// be called on it.
int HttpResponse::status() const {
  return transfer_->status();
}

const Headers& HttpResponse::headers() const {
  return transfer_->headers();
}

const Url& HttpResponse::url() const {
  return transfer_->url();
}

std::optional<std::uint64_t> HttpResponse::content_length() const {
  return text::parse_number<std::uint64_t>(headers().get("content-length").value_or(""));
}

Result<std::optional<std::string_view>, HttpError> HttpResponse::read(const Cancel& cancel) {
  return transfer_->read(cancel);
}

Result<std::string, HttpError> HttpResponse::read_all(std::size_t limit, const Cancel& cancel) {
  std::string body;
  while (auto piece = TRY(read(cancel))) {
    // The body never exceeds the limit, so the subtraction cannot wrap, whereas adding the sizes
    // could with a huge limit. With a limit of 10 and 8 bytes read, a piece of 2 fits and one of 3
    // fails.
    if (piece->size() > limit - body.size()) {
      return fail(HttpError{Kind::TooLarge, fmt::format("the response is larger than {} bytes", limit)});
    }
    body += *piece;
  }
  return body;
}

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), pool_(std::make_shared<ConnectionPool>()) {}

Result<HttpResponse, HttpError> HttpClient::send(HttpRequest request, const Cancel& cancel) const {
  auto url = TRY(check_request(request));
  // Taken once, so the head and total limits span all redirects together and do not start afresh
  // with each.
  auto started = Clock::now();
  for (int redirects = 0;; ++redirects) {
    auto transfer = std::make_unique<Transfer>(pool_, options_, url, std::move(request), started);
    TRY(transfer->await_head(cancel));
    auto location = redirect_location(*transfer);
    if (!location || options_.max_redirects == 0) return HttpResponse(std::move(transfer));
    // With a maximum of 10, ten redirects are followed and the eleventh is an error.
    if (redirects == options_.max_redirects) return fail(HttpError{Kind::Redirect, "too many redirects"});

    // `location` points into the headers of this transfer, so it must be resolved before
    // take_request() destroys them.
    auto target = url.resolve(*location);
    if (!target || !target->is_http() || (options_.allow_redirect && !options_.allow_redirect(*target))) {
      return fail(HttpError{Kind::Redirect, "redirected to an address that is not allowed"});
    }
    int status = transfer->status();
    request = Transfer::take_request(std::move(transfer));
    // Compares with the hop just made, while `url` still holds it. Headers dropped here stay
    // dropped, even if a later redirect leads back to the first origin.
    redirect(request, status, target->origin() == url.origin());
    url = *std::move(target);
  }
}

}  // namespace zuvo::net
