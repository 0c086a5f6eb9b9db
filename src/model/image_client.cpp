#include "model/image_client.h"

#include "base/encoding.h"
#include "base/text.h"
#include "protocol/run_request.h"

namespace zuvo::model {
namespace {

constexpr std::size_t max_answer_bytes = 128 * 1024 * 1024;
constexpr std::string_view default_media_type = "image/png";

struct Route {
  std::string_view proxy_ending;
  std::string_view image_ending;
};
constexpr Route routes[] = {
    {"/agent/v1/proxy", "/agent/v1/tools/generate-image"},
    {"/zuvo/proxy", "/zuvo/generate-image"},
};

// The text up to the path. Compared as written, so no look-alike passes for the service.
std::string_view url_origin(std::string_view url) {
  auto scheme_end = url.find("://");
  return url.substr(0, url.find('/', scheme_end == url.npos ? 0 : scheme_end + 3));
}

template <class T, class E>
Result<T> described(std::string_view prefix, Result<T, E> result) {
  return map_error(std::move(result), [&](const E& error) { return Error{error.message}.prefixed(prefix); });
}

std::optional<std::string_view> error_message(json::View body) {
  for (std::string_view key : {"error_message", "user_message", "message"}) {
    if (auto message = body[key].text(); message && !text::is_blank(*message)) return message;
  }
  return body["error"]["message"].text();
}

Error refusal(net::HttpResponse& response, const Cancel& cancel) {
  if (response.status() == 401) return {"Your session expired. Sign in again to generate images."};
  auto body = json::parse(response.read_all(max_answer_bytes, cancel).value_or("")).value_or(nullptr);
  if (auto message = error_message(body))
    return {fmt::format("Image generation failed: {}", text::trim(*message))};
  return {fmt::format("Image generation failed (HTTP {}).", response.status())};
}

Result<json::Value> read_answer(net::HttpResponse& response, const Cancel& cancel) {
  return json::parse(TRY(response.read_all(max_answer_bytes, cancel)));
}

Result<GeneratedImage> decode_data_url(std::string_view data_url) {
  auto halves = text::split_once(data_url, ",");
  if (!halves) return fail("the image service sent a malformed image");
  auto parameters = text::strip_prefix(halves->first, "data:").value_or("");
  auto media_type = parameters.substr(0, parameters.find(';'));
  auto bytes = TRY(
      described("the image service sent an unreadable image: ", base64_decode(text::trim(halves->second))));
  return GeneratedImage{std::move(bytes), std::string(media_type.empty() ? default_media_type : media_type)};
}

}  // namespace

ImageClient::ImageClient(std::string endpoint, TokenSource tokens)
    : endpoint_(std::move(endpoint)),
      tokens_(std::move(tokens)),
      http_({.timeouts = {.connect = 15s, .total = 170s}}) {}

Result<GeneratedImage> ImageClient::generate(std::string_view prompt, std::optional<std::string_view> size,
                                             const Cancel& cancel) const {
  auto token = tokens_(cancel);
  if (!token) return fail(token.error().display());
  net::Header credential{"authorization", "Bearer " + *token};
  auto body = json::object({{"prompt", prompt}});
  if (size) body["size"] = *size;
  net::HttpRequest post{
      "POST", endpoint_, {credential, {"content-type", "application/json"}}, json::write(body)};

  auto response = TRY(described("could not reach the image service: ", http_.send(std::move(post), cancel)));
  if (!response.ok()) return fail(refusal(response, cancel));
  auto value = TRY(described("the image service sent an unreadable answer: ", read_answer(response, cancel)));

  json::View answer = value;
  if (auto data_url = answer["dataUrl"].text()) return decode_data_url(*data_url);
  if (!answer["url"].text_or().empty()) return download(answer, credential, cancel);
  return fail("the image service did not return an image");
}

Result<GeneratedImage> ImageClient::download(json::View answer, const net::Header& credential,
                                             const Cancel& cancel) const {
  constexpr std::string_view failed = "could not download the image: ";
  net::HttpRequest get{.url = answer["url"].text_or()};
  if (!get.url.starts_with("http")) get.url.insert(0, url_origin(endpoint_));
  if (url_origin(get.url) == url_origin(endpoint_)) get.headers = {credential};

  auto response = TRY(described(failed, http_.send(std::move(get), cancel)));
  if (!response.ok()) return fail("could not download the image (HTTP {}).", response.status());
  auto served_as = response.headers().get("content-type").value_or("");
  bool is_image = served_as.starts_with("image/") && net::is_visible_header_value(served_as);
  auto media_type = is_image ? std::string(served_as) : answer["mimeType"].text_or(default_media_type);
  return GeneratedImage{TRY(described(failed, response.read_all(max_answer_bytes, cancel))), media_type};
}

std::shared_ptr<const ImageClient> image_client_start(const protocol::RunRequest& request,
                                                      TokenSource tokens) {
  auto endpoint = image_endpoint_from_proxy(request.proxy_base_url.value_or(""));
  if (!endpoint || request.local_runtime) return nullptr;
  return std::make_shared<ImageClient>(*std::move(endpoint), std::move(tokens));
}

std::optional<std::string> image_endpoint_from_proxy(std::string_view proxy_url) {
  proxy_url = text::trim_end(text::trim(proxy_url), "/");
  for (const auto& route : routes) {
    if (auto base = text::strip_suffix(proxy_url, route.proxy_ending)) {
      return fmt::format("{}{}", *base, route.image_ending);
    }
  }
  return std::nullopt;
}

}  // namespace zuvo::model
