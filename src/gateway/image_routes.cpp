// Pictures, from OpenAI's image model.
#include "base/text.h"
#include "gateway/services.h"
#include "gateway/usage_log.h"

namespace zuvo::gateway {
namespace {

constexpr std::string_view image_model = "gpt-image-1";
// This is 64 MiB for the whole JSON answer. The picture inside is base64, which takes four
// characters for three bytes, so the picture itself can be at most about 48 MiB.
constexpr std::size_t answer_limit = 64 << 20;

// The model draws three shapes, so a wanted size only chooses among them.
std::string_view nearest_size(std::string_view wanted) {
  auto sides = text::split_once(wanted, "x");
  if (!sides) return "auto";
  auto width = text::parse_number<int>(sides->first);
  auto height = text::parse_number<int>(sides->second);
  // Only the proportion counts: "800x800" gives the square, "1920x1080" the wide shape and
  // "1080x1920" the tall one. A text without an "x", such as an empty one, has already left the
  // choice to the model.
  if (width == height) return "1024x1024";
  return width > height ? "1536x1024" : "1024x1536";
}

// Failures are told apart for the user: no key, no connection, a refused key, or another refusal,
// which keeps the vendor's status and its message after without_key has gone over it.
Served<json::Value> draw(Request& request, const json::Object& order) {
  const auto& cancel = request.exchange.cancel();
  const Vendor& vendor = request.services.vendors[VendorId::OpenAi];
  TRY(vendor.require_key());
  auto unreachable = [&](const net::HttpError& error) { return vendor.unreachable(error.message); };
  net::HttpRequest call{"POST",
                        vendor.origin + "/v1/images/generations",
                        {vendor.key_header(), {"content-type", "application/json"}},
                        json::write(order)};
  auto response = TRY(map_error(request.services.http.send(std::move(call), cancel), unreachable));
  auto content = TRY(map_error(response.read_all(answer_limit, cancel), unreachable));
  // An answer that is not JSON becomes null. The lookups on it then find nothing, so an error
  // falls back to the general message, and a success without a picture is caught by the caller.
  auto answer = json::parse(content).value_or(nullptr);
  if (response.ok()) return answer;
  if (Vendor::is_key_refusal(response.status(), content)) return fail(vendor.key_refused());
  return refuse(response.status(),
                vendor.without_key(json::View(answer)["error"]["message"].text_or("No picture was made.")));
}

Answer generate_image(Request& request) {
  auto content = TRY(request.json_body());
  json::View body(content);
  if (text::is_blank(body["prompt"].text_or())) return refuse(400, "The request has no prompt.");
  auto order = json::object(
      {{"model", image_model}, {"prompt", body["prompt"]}, {"size", nearest_size(body["size"].text_or())}});
  auto answer = TRY(draw(request, order));
  json::View drawn(answer);
  auto picture = drawn["data"][0]["b64_json"].text();
  // A good status alone does not prove that there is a picture. Stopping here also means that a
  // call without one is not logged as usage.
  if (!picture) return refuse(502, "No picture was made.");

  // Counts that the vendor leaves out are taken as 0, so that a finished picture is not lost over
  // them.
  model::Usage usage{.input_tokens = drawn["usage"]["input_tokens"].u64().value_or(0),
                     .output_tokens = drawn["usage"]["output_tokens"].u64().value_or(0)};
  log_usage(*request.services.records, {"imageGenerate", "zuvo_desktop", std::string(image_model), usage});
  return json::object({{"ok", true},
                       {"dataUrl", fmt::format("data:image/png;base64,{}", *picture)},
                       {"mimeType", "image/png"},
                       {"caption", body["caption"]}});
}

}  // namespace

void add_image_routes(Routes& routes) {
  routes.add("POST", "/agent/v1/tools/generate-image", generate_image);
}

}  // namespace zuvo::gateway
