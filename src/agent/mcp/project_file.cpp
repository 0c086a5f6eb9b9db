/*
 * Turns a project's .mcp.json into server configurations and a list of problems. Reading checks
 * the trust, place and size of the file before the parser sees its bytes. A bad entry costs only
 * itself: its problem is noted under its name and the others are still read.
 */
#include "agent/mcp/project_file.h"

#include "agent/mcp/config_check.h"
#include "agent/mcp/error.h"
#include "agent/policy/mcp_policy.h"
#include "base/crypto.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/file.h"

namespace zuvo::mcp {
namespace {

constexpr std::size_t max_file_bytes = 256 * 1024;
constexpr std::size_t max_servers = 32;

McpProjectServers only_problem(std::string problem) {
  return {.problems = {std::move(problem)}};
}

// A command takes precedence over a url. An entry with both and the type "http" is therefore
// refused, since that type does not fit a command.
Result<McpTransport> transport_of(json::View entry) {
  auto type = entry["type"].text();
  if (type == "sse") return fail("the legacy SSE transport is not supported");
  if (entry["command"].text()) {
    if (!type || type == "stdio") return McpTransport::Stdio;
  } else if (entry["url"].text()) {
    if (!type || type == "http" || type == "streamable-http") return McpTransport::Http;
  }
  return fail("needs either a command or an http url");
}

// Drops values that are not strings: {"A": "1", "B": 2} gives A alone.
McpEntries plain_entries(json::View object) {
  McpEntries entries;
  for (auto [name, value] : object.members())
    if (value.text()) entries.emplace(name, value.string());
  return entries;
}

Result<McpServerConfig> read_server(const Path& root, std::string_view name, json::View entry) {
  auto transport = TRY(transport_of(entry));
  McpServerConfig config{
      .id = mcp_project_server_id(root, name),
      .name = std::string(name),
      .transport = transport,
      .command = entry["command"].string(),
      .args = entry["args"].strings(),
      .url = entry["url"].string(),
      .scope = McpScope::Project,
  };
  // Only the entries that suit the transport are read, so headers beside a command are ignored
  // without a problem.
  if (transport == McpTransport::Stdio) {
    config.env = plain_entries(entry["env"]);
  } else {
    config.headers = plain_entries(entry["headers"]);
  }
  if (auto valid = mcp_server_config_validate(config); !valid)
    return fail(McpError::invalid_config(valid.error().message).message);
  return config;
}

}  // namespace

McpProjectServers mcp_project_config_read(const McpProjectScope& scope) {
  if (scope.untrusted) return {};
  auto file = os::canonical(scope.root / ".mcp.json");
  // Links are resolved on both sides, so a .mcp.json that links to a file outside the project
  // counts as missing.
  if (!file || !os::is_within(*file, os::canonical_or_same(scope.root)) || !os::is_file(*file)) return {};
  // The one byte more tells a file of exactly 262144 bytes, which is accepted, from a larger one
  // without reading all of it.
  auto bytes = os::read_bytes(*file, max_file_bytes + 1);
  if (!bytes) return only_problem(".mcp.json could not be read");
  if (bytes->size() > max_file_bytes) return only_problem(".mcp.json is too large");
  return mcp_project_config_parse(scope.root, *bytes);
}

McpProjectServers mcp_project_config_parse(const Path& root, std::string_view bytes) {
  auto document = json::parse(bytes);
  if (!document) return only_problem(".mcp.json is not valid JSON");
  auto declared = json::View(*document)["mcpServers"];
  if (!declared.object()) return only_problem(R"(.mcp.json has no "mcpServers" object)");

  McpProjectServers found;
  auto members = declared.members();
  // Bad entries count towards the limit. Of 40 entries with 3 bad ones among the first 32, 29
  // servers remain, with 3 problems and the note about the limit.
  for (auto [name, entry] : std::span(members).first(std::min(members.size(), max_servers))) {
    if (auto server = read_server(root, name, entry)) {
      found.servers.push_back(*std::move(server));
    } else {
      found.problems.push_back(fmt::format("{}: {}", name, server.error().message));
    }
  }
  if (members.size() > max_servers)
    found.problems.push_back(fmt::format("only the first {} servers are read", max_servers));
  return found;
}

// The hash of the root keeps servers of the same name in two projects apart, and the id stays the
// same from one reading to the next.
std::string mcp_project_server_id(const Path& root, std::string_view name) {
  auto project = sha256_hex(utf8::lossy(root.native())).substr(0, 12);
  return fmt::format("project:{}:{}", project, policy::mcp_server_key(name));
}

}  // namespace zuvo::mcp
