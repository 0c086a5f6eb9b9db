/*
 * Decides whether a server's configuration may be used and gives the first broken rule as a
 * message. Validation goes from the name to the entries and then to the part for the transport,
 * where a remote server must not carry local settings, nor a local one remote settings. Building
 * from user input trims the name, command and URL first and validates the finished result, so a
 * configuration that it returns has passed these checks.
 */
#include "agent/mcp/config_check.h"

#include <algorithm>

#include "base/text.h"
#include "net/url.h"

namespace zuvo::mcp {
namespace {

constexpr std::size_t max_name_chars = 64;
constexpr std::size_t max_entry_name_bytes = 128;

// Searched for anywhere in a lowered name, so `API_Key` is caught by `key`, and so is `monkey`.
constexpr std::array credential_words = {"token",    "key",    "secret", "auth",
                                         "password", "passwd", "sig",    "credential"};

bool is_entry_name(std::string_view name, std::string_view punctuation) {
  return !name.empty() && name.size() <= max_entry_name_bytes && std::ranges::all_of(name, [&](char byte) {
    // The cast matters where `char` is signed: bytes above 127 would otherwise arrive as negative
    // numbers.
    return text::is_ascii_alphanumeric(static_cast<unsigned char>(byte)) || punctuation.contains(byte);
  });
}

Result<> check_name(std::string_view name) {
  // Counted in characters after trimming, so 64 accented letters pass although they take more
  // bytes.
  auto characters = text::chars(text::trim(name));
  if (characters.empty() || characters.size() > max_name_chars ||
      std::ranges::any_of(characters, text::is_control))
    return fail("the name must be 1 to 64 characters without control characters");
  return {};
}

Result<> check_entries(const McpServerConfig& config) {
  for (const auto* entries : {&config.env, &config.headers}) {
    // Secret entries have no value here, so their contents are not looked at.
    for (const auto& [name, value] : *entries)
      if (value && value->contains('\0')) return fail("the value of {} contains a NUL character", name);
  }
  for (const auto& [name, value] : config.env) {
    // An empty name is refused by the first test, so `front()` has a character to read.
    if (!is_entry_name(name, "_") || text::is_ascii_digit(static_cast<unsigned char>(name.front())))
      return fail("{} is not a valid environment variable name", name);
  }
  for (const auto& [name, value] : config.headers) {
    if (!is_entry_name(name, "-_")) return fail("{} is not a valid header name", name);
    // A line break would end the header and let the rest of the value pass for another one.
    if (value && text::contains_any(*value, {"\n", "\r"}))
      return fail("the value of header {} contains a line break", name);
  }
  return {};
}

Result<> check_remote(const McpServerConfig& config) {
  if (config.command || !config.args.empty() || !config.env.empty())
    return fail("a remote server has no command, arguments or environment");
  return mcp_url_check(config.url.value_or(""));
}

Result<> check_local(const McpServerConfig& config) {
  if (!config.command || text::is_blank(*config.command) || config.command->contains('\0'))
    return fail("a local server needs a command");
  for (const auto& argument : config.args)
    if (argument.contains('\0')) return fail("an argument contains a NUL character");
  // Even an empty URL counts as present here, which is why building turns blank fields into none.
  if (config.url || !config.headers.empty()) return fail("a local server has no URL or headers");
  return {};
}

std::optional<std::string> trimmed_or_none(const std::optional<std::string>& value) {
  if (!value || text::is_blank(*value)) return std::nullopt;
  return std::string(text::trim(*value));
}

}  // namespace

Result<> mcp_server_config_validate(const McpServerConfig& config) {
  TRY(check_name(config.name));
  TRY(check_entries(config));
  return config.transport == McpTransport::Http ? check_remote(config) : check_local(config);
}

Result<> mcp_url_check(std::string_view address) {
  auto url = net::Url::parse(text::trim(address));
  if (!url) return fail("the URL is not valid");
  // The host has to be known to exist before the loopback test below dereferences it.
  if (!url->host || url->host->empty()) return fail("the URL has no host");
  if (!url->username.empty() || !url->password.empty())
    return fail("the URL must not contain a user name or password; use a header secret");
  for (const auto& [name, value] : url->query_pairs()) {
    if (text::contains_any(text::ascii_lower(name), credential_words))
      return fail("the URL must not carry a credential in its query; use a header secret");
  }
  if (!url->is_http()) return fail("the URL must start with https://");
  // Other schemes are gone by now, so this leaves `https` for any host and `http` for this
  // computer only.
  if (url->scheme == "http" && !mcp_is_loopback_host(*url->host))
    return fail("a remote server must use https (plain http is only allowed for localhost)");
  return {};
}

Result<McpServerConfig> mcp_server_config_build(const protocol::McpServerInput& input, std::string id,
                                                McpScope scope, McpEntries env, McpEntries headers) {
  auto transport = json::enum_named<McpTransport>(input.transport);
  if (!transport) return fail(R"(The transport must be "stdio" or "http".)");
  McpServerConfig config{
      .id = std::move(id),
      .name = std::string(text::trim(input.name)),
      .transport = *transport,
      .command = trimmed_or_none(input.command),
      .args = input.args,
      .url = trimmed_or_none(input.url),
      .env = std::move(env),
      .headers = std::move(headers),
      .scope = scope,
  };
  TRY(mcp_server_config_validate(config));
  return config;
}

}  // namespace zuvo::mcp
