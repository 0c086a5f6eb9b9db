/*
 * Finds the route for a request and gives its handler the means to read the request and reply to
 * it. Routes::find tries the routes in the order they were added and hands back the path segments
 * that stood for "*". A handler reads through body() or json_body(), whose refusals travel back as
 * ApiError values through TRY. respond() and begin() write to the exchange directly and set
 * `answered`, which marks the handler's returned value as not for sending.
 */
#include "gateway/api.h"

#include "base/encoding.h"
#include "base/text.h"
#include "base/utf8.h"
#include "net/form.h"

namespace zuvo::gateway {
namespace {

std::optional<std::vector<std::string>> match(std::string_view pattern, std::string_view path) {
  auto wanted = text::split(pattern, "/");
  auto given = text::split(path, "/");
  if (wanted.back() == "**") {
    wanted.pop_back();
    given.resize(std::min(given.size(), wanted.size()));
  }
  if (wanted.size() != given.size()) return std::nullopt;

  std::vector<std::string> parameters;
  for (std::size_t at = 0; at < wanted.size(); ++at) {
    if (wanted[at] == "*" && !given[at].empty())
      parameters.push_back(utf8::lossy(percent_decode(given[at])));
    else if (wanted[at] != given[at])
      return std::nullopt;
  }
  return parameters;
}

}  // namespace

json::Value ApiError::to_json() const {
  // The interface shows the text of a failed run only when it carries one of the service's own codes.
  constexpr int service_code = 601;
  return json::object({{"code", service_code},
                       {"user_message", user_message},
                       {"error", json::object({{"message", user_message}})}});
}

Served<std::string> Request::body() {
  auto content = exchange.read_body(body_limit);
  if (!content)
    return content.error() == net::BodyError::TooLarge ? refuse(413, "The request is too large.")
                                                       : refuse(400, "The request could not be read.");
  return *std::move(content);
}

Served<json::Object> Request::json_body() {
  // TRY passes a refusal from body() on as it is, so a body that is too large stays a 413. An
  // empty body does not parse and gets the 400.
  auto value = json::parse(TRY(body()));
  if (!value || !value->is_object()) return refuse(400, "The request is not a JSON object.");
  return std::move(value->get_object());
}

std::optional<std::string> Request::query(std::string_view name) const {
  return net::form_value(exchange.query().value_or(""), name);
}

std::size_t Request::number(std::string_view query_name, std::size_t otherwise) const {
  // A missing value and one that is not a number both give `otherwise`.
  return text::parse_number<std::size_t>(query(query_name).value_or("")).value_or(otherwise);
}

Answer Request::respond(int status, net::Headers headers, std::string_view content) {
  headers.add(reply_headers);
  answered = true;
  exchange.respond(status, headers, content);
  return {};
}

void Request::begin(int status, net::Headers headers) {
  headers.add(reply_headers);
  answered = true;
  exchange.begin(status, headers);
}

// The method and pattern are kept as views, so their text must outlive the table, as string
// literals do.
void Routes::add(std::string_view method, std::string_view pattern, std::function<Answer(Request&)> serve,
                 Access access) {
  routes_.push_back({method, pattern, std::move(serve), access});
}

const Routes::Route* Routes::find(std::string_view method, std::string_view path,
                                  std::vector<std::string>& parameters) const {
  // Add a narrow pattern before a wide one that also fits, or it is never reached. `parameters`
  // changes only on a match. The result points into routes_, so a later add() may invalidate it.
  for (const auto& route : routes_) {
    if (route.method != "*" && route.method != method) continue;
    if (auto found = match(route.pattern, path)) {
      parameters = *std::move(found);
      return &route;
    }
  }
  return nullptr;
}

}  // namespace zuvo::gateway
