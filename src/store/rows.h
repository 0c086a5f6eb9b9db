// The records of the application's tables, and their readers for read_rows and read_first_row.
//
// A reader is strict on shape and lenient on content: a row with other columns than its `..._columns` gives
// nothing, while a JSON column that does not parse reads as empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "store/value.h"

namespace zuvo::store {

// An environment variable or HTTP header of a tool server. The value of a secret is kept in mcp_secrets.
struct StoredEntry {
  bool secret = false;
  std::optional<std::string> value;
  JSON_RECORD(StoredEntry);
};

using StoredEntries = std::map<std::string, StoredEntry>;

// The text of an `env` or `headers` column.
std::string stored_entries_json(const StoredEntries& entries);

struct McpServerRow {
  std::string id;
  std::string name;
  std::string transport;
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::optional<std::string> url;
  StoredEntries env;
  StoredEntries headers;
  std::string scope;
  int64_t created_at = 0;
  int64_t updated_at = 0;

  bool operator==(const McpServerRow&) const = default;
};

inline constexpr std::string_view mcp_server_columns =
    "id, name, transport, command, args, url, env, headers, scope, created_at, updated_at";
std::optional<McpServerRow> mcp_server_row_read(const Row& row);

struct McpTrustRecord {
  std::string server_id;
  std::string fingerprint;
  std::string scope;
  std::string decision;
  std::map<std::string, std::string> tool_overrides;
  int64_t trusted_at = 0;

  bool operator==(const McpTrustRecord&) const = default;
};

inline constexpr std::string_view mcp_trust_columns =
    "server_id, fingerprint, scope, decision, tool_overrides, trusted_at";
std::optional<McpTrustRecord> mcp_trust_row_read(const Row& row);

struct HookTrustRow {
  std::string file;
  std::string source;
  std::string fingerprint;
  int64_t approved_at = 0;

  bool operator==(const HookTrustRow&) const = default;
};

inline constexpr std::string_view hook_trust_columns = "file, source, fingerprint, approved_at";
std::optional<HookTrustRow> hook_trust_row_read(const Row& row);

struct BgAgentRow {
  std::string id;
  std::string project_root;
  std::string state;
  std::string record;  // JSON
  int64_t created_at = 0;
  int64_t updated_at = 0;

  bool operator==(const BgAgentRow&) const = default;
};

inline constexpr std::string_view bg_agent_columns =
    "id, project_root, state, record, created_at, updated_at";
std::optional<BgAgentRow> bg_agent_row_read(const Row& row);

// Removes a background agent's transcript. To be run by itself or as part of a batch.
Statement agent_transcript_delete(std::string_view agent_id);

}  // namespace zuvo::store
