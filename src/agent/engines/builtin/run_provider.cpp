/*
 * Builds the model client for a run. A request with a local runtime gets an Ollama client and
 * needs no proxy or sign-in. For the rest, the vendor's family picks a row of the table, which
 * sets the path on the proxy, the header for the session token and the builder to call.
 */
#include "agent/engines/builtin/run_provider.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "agent/runs/run_options.h"
#include "base/text.h"
#include "model/anthropic/provider.h"
#include "model/gemini/provider.h"
#include "model/ollama/provider.h"
#include "model/openai/provider.h"

namespace zuvo::builtin {
namespace {

using model::AuthHeaderKind;
using protocol::AgentError;
using runs::VendorFamily;

struct Vendor {
  VendorFamily family;
  std::string_view name;
  std::string_view path;
  AuthHeaderKind header;
  Result<model::SharedProvider, model::EngineError> (*build)(model::ProviderOptions);
};

// xAI goes through the OpenAI builder, under a path of its own.
constexpr Vendor vendors[] = {
    {VendorFamily::Anthropic, "Anthropic", "/anthropic", AuthHeaderKind::XApiKey,
     [](model::ProviderOptions options) { return model::anthropic_provider_build(std::move(options)); }},
    {VendorFamily::Google, "Gemini", "/google/v1beta", AuthHeaderKind::GoogApiKey,
     model::gemini_provider_build},
    {VendorFamily::Xai, "xAI", "/xai/v1", AuthHeaderKind::Bearer, model::openai_provider_build},
    {VendorFamily::Other, "OpenAI", "/openai/v1", AuthHeaderKind::Bearer, model::openai_provider_build},
};

// The shortest form without an exponent.
std::string ratio_text(float ratio) {
  // The longest fixed form of a float has about 50 characters, so 64 are enough and the error code
  // needs no check. 0.1f gives `0.1`.
  std::array<char, 64> digits{};
  auto written = std::to_chars(digits.begin(), digits.end(), ratio, std::chars_format::fixed);
  return {digits.data(), written.ptr};
}

}  // namespace

ProviderResult provider_build_for_run(const pipeline::RunServices& services, const ProxyRoute& route) {
  // The result is dereferenced unchecked, so each family that `vendor_family_from_name` can return
  // needs a row.
  const Vendor& vendor =
      *std::ranges::find(vendors, runs::vendor_family_from_name(route.vendor), &Vendor::family);
  // Trailing slashes are cut, so `host/` and `/openai/v1` join with one slash.
  model::ProviderOptions options{
      .header_source = std::make_shared<model::SessionAuth>(services.access_token, vendor.header),
      .base_url = fmt::format("{}{}", text::trim_end(route.proxy_url, "/"), vendor.path),
      .model = route.model,
      .http = services.http,
  };
  options.extra_headers.add("X-Zuvo-Run-Id", route.run_id);
  if (route.compression_ratio)
    options.extra_headers.add("X-Zuvo-Compression-Ratio", ratio_text(*route.compression_ratio));

  return map_error(vendor.build(std::move(options)), [&](const model::EngineError& error) {
    return AgentError::provider(
        fmt::format("could not build the {} provider: {}", vendor.name, error.message()));
  });
}

ProviderResult provider_for_run(const pipeline::RunServices& services, const protocol::RunRequest& request,
                                const Cancel& cancel) {
  if (const auto& local = request.local_runtime)
    return model::ollama_client_new(local->base_url, local->num_ctx, local->keep_alive);

  std::string proxy_url(text::trim(request.proxy_base_url.value_or("")));
  if (proxy_url.empty())
    return fail(AgentError::internal("the Tarq engine was started without a proxy URL for the model"));
  // The token itself is not kept; asking here shows a failed sign-in before a client is built.
  auto token = services.access_token(cancel);
  // Looked at before the token's error, so a stop during sign-in counts as a cancel.
  if (cancel.cancelled()) return fail(AgentError::cancelled());
  if (!token) return fail(token.error());

  // Filled by position with four strings in a row, so a swap would still compile.
  return provider_build_for_run(services, {proxy_url, request.model.provider, request.model.model,
                                           request.run_id, request.compression_ratio});
}

}  // namespace zuvo::builtin
