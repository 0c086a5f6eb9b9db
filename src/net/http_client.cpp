#include "net/http_client.h"

#include "base/text.h"
#include "net/transfer.h"

namespace zuvo::net {
namespace {

using Kind = HttpError::Kind;

// A credential can ride in a header of any name, so this lists what may cross origins, not what may not.
constexpr std::string_view portable_headers[] = {"accept",       "accept-encoding", "accept-language",
                                                 "content-type", "range",           "user-agent"};

std::unexpected<HttpError> invalid(std::string message) {
  return fail(HttpError{Kind::InvalidRequest, std::move(message)});
}

std::optional<std::string_view> redirect_location(const Transfer& transfer) {
  int status = transfer.status();
  bool redirects = (status >= 301 && status <= 303) || status == 307 || status == 308;
  return redirects ? transfer.headers().get("location") : std::nullopt;
}

// Turns the request into the one that a redirect with this status asks for.
void redirect(HttpRequest& request, int status, bool same_origin) {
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
  if (!is_valid_header_name(request.method)) return invalid("invalid HTTP method");
  for (const auto& [name, value] : request.headers) {
    if (!is_valid_header_name(name)) return invalid("invalid HTTP header name");
    if (!is_valid_header_value(value)) return invalid("invalid value of the HTTP header " + name);
  }
  return *std::move(url);
}

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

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
  auto started = Clock::now();
  for (int redirects = 0;; ++redirects) {
    auto transfer = std::make_unique<Transfer>(pool_, options_, url, std::move(request), started);
    TRY(transfer->await_head(cancel));
    auto location = redirect_location(*transfer);
    if (!location || options_.max_redirects == 0) return HttpResponse(std::move(transfer));
    if (redirects == options_.max_redirects) return fail(HttpError{Kind::Redirect, "too many redirects"});

    auto target = url.resolve(*location);
    if (!target || !target->is_http() || (options_.allow_redirect && !options_.allow_redirect(*target))) {
      return fail(HttpError{Kind::Redirect, "redirected to an address that is not allowed"});
    }
    int status = transfer->status();
    request = Transfer::take_request(std::move(transfer));
    redirect(request, status, target->origin() == url.origin());
    url = *std::move(target);
  }
}

}  // namespace zuvo::net
