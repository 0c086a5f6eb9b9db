// What needs other people or a third party. Where the caller has a form for "none" or "switched off", it
// gets that; anything else is told that it needs the hosted service.
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

using enum Routes::Access;

struct EmptyAnswer {
  std::string_view pattern;
  std::string_view json;
  Routes::Access access = SignedIn;  // the open ones are asked without a token
};

constexpr EmptyAnswer empty_answers[] = {
    {"/agent/v1/flags", R"({"flags":{},"version":"local"})", Open},
    {"/agent/v1/marketplace/plugins", R"({"plugins":[]})"},
    {"/agent/v1/ollama-models", R"({"models":[],"total":0})"},
    {"/agent/v1/ollama-models/search", R"({"models":[]})"},
    {"/agent/v1/ollama-models/tags", "[]"},
    {"/agent/v1/org/instructions", R"({"organization":null,"etag":"","rules":[],"skills":[]})"},
    {"/agent/v1/org/plugins", R"({"plugins":[]})"},
    {"/avatars", "[]"},  // they are made in an organization
    {"/billing/model-pricing", "[]", Open},
    {"/code-interpreter/limits", R"({"enabled":false})"},
    {"/organizations/me", "null"},
};

struct HostedFeature {
  std::string_view pattern;
  std::string_view name;
  Routes::Access access = SignedIn;
};

constexpr HostedFeature hosted_features[] = {
    // Only the service knows of newer releases: an empty answer would say that there are none.
    {"/code/version", "Checking for updates", Open},
    {"/agent/v1/marketplace/**", "The plugin marketplace"},
    {"/agent/v1/tools/tavily", "Web search"},
    {"/agent/v1/tools/web-search", "Web search"},
    {"/browser-link/**", "The Chrome link"},
    {"/code-interpreter/**", "The code runner"},
    {"/conversations/*/share", "Sharing by link"},
    {"/organizations/**", "An organization"},
    {"/support/**", "Support"},
    {"/voice/**", "Voice mode"},
    {"/webagent/**", "The GitHub connection"},
    {"/zuvo/document-image/**", "Picture search"},
    {"/**", "This"},
};

Answer accept_and_drop(Request& request) {
  std::ignore = request.body();
  return request.respond(204);
}

}  // namespace

void add_hosted_only_routes(Routes& routes) {
  routes.add("GET", "/code/updater/**", accept_and_drop, Open);
  routes.add("POST", "/error-reports", accept_and_drop, Open);
  routes.add("POST", "/agent/v1/ollama-models/pull", accept_and_drop);
  for (const auto& empty : empty_answers) {
    auto serve = [&empty](Request& request) {
      return request.respond(200, {{"content-type", "application/json"}}, empty.json);
    };
    routes.add("GET", empty.pattern, serve, empty.access);
  }
  for (const auto& feature : hosted_features)
    routes.add(
        "*", feature.pattern,
        [&feature](Request&) -> Answer {
          return refuse(
              501,
              fmt::format("{} needs the hosted Zuvo service, and this application is running without it.",
                          feature.name));
        },
        feature.access);
}

}  // namespace zuvo::gateway
