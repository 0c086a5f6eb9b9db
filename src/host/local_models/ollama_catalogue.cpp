/*
 * Builds addresses on ollama.com from a path or a search text, and fetches such a page as text.
 * The two URL functions do the checking; `ollama_catalogue_get` requests the URL it is given, so
 * it expects one that they made. An HTTP error status is an ordinary answer here, and only a
 * request or a read that fails becomes an error.
 */
#include "host/local_models/ollama_catalogue.h"

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "net/http_client.h"
#include "protocol/manifest.h"

namespace zuvo::host {
namespace {

constexpr char catalogue_host[] = "ollama.com";
constexpr std::size_t longest_query = 200;
// 8,388,608 bytes, which is 8 MiB.
constexpr std::size_t page_limit = 8 << 20;

net::Url page_at(std::string_view path) {
  return {.scheme = "https", .host = catalogue_host, .path = std::string(path)};
}

}  // namespace

HostResult<net::Url> ollama_registry_url(std::string_view path) {
  // A name of dots alone would lead to another page.
  static const Regex allowed(R"(^(/library|(/\.*[A-Za-z0-9_-][A-Za-z0-9._-]*){2}/tags)$)");
  path = text::trim(path);
  // "/library" and "/library/llama3/tags" match. "/library/llama3" lacks the ending, and in
  // "/library/../tags" a segment has nothing but dots.
  if (!allowed.matches(path))
    return fail(IpcError::not_authorized(fmt::format("unsupported Ollama registry path: {}", path)));
  return page_at(path);
}

HostResult<net::Url> ollama_search_url(std::string_view query) {
  query = text::trim(query);
  if (query.empty()) return fail(IpcError::not_authorized("search query must not be empty"));
  // Counts characters and not bytes, so 200 accented letters pass although they take more than 200
  // bytes.
  if (text::count_chars(query) > longest_query)
    return fail(IpcError::not_authorized("search query is too long"));
  auto url = page_at("/search");
  url.append_query_pair("q", std::string(query));
  return url;
}

HostResult<protocol::OllamaHttpResponse> ollama_catalogue_get(const net::Url& page, const Cancel& cancel) {
  auto failure = [&](std::string_view what) {
    return fail(IpcError::internal(fmt::format("{} {}", page.host.value_or(""), what)));
  };
  net::HttpClient http({.user_agent = protocol::manifest::user_agent(), .timeouts = {.total = 10s}});
  auto response = http.send({.url = page.text(), .headers = {{"Accept", "text/html"}}}, cancel);
  if (!response) return failure("request failed: " + response.error().message);
  auto body = response->read_all(page_limit, cancel);
  if (!body && body.error().kind == net::HttpError::Kind::TooLarge) return failure("response too large");
  if (!body) return failure("response body: " + body.error().message);
  // Bytes that are not valid UTF-8 are replaced and do not fail the request.
  return protocol::OllamaHttpResponse{static_cast<std::uint16_t>(response->status()), utf8::lossy(*body)};
}

}  // namespace zuvo::host
