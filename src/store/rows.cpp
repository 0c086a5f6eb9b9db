/*
 * Turns result rows into typed records and builds the statement that deletes an agent's
 * transcripts. A row whose columns do not fit gives no record, while a JSON column that cannot be
 * used only leaves its field at the default. The targets of `read_into` stand in column order, so
 * a query must select its columns in the same order.
 */
#include "store/rows.h"

namespace zuvo::store {
namespace {

// Stored columns are refused from 128 levels of arrays and objects, one level below the parser's own limit.
constexpr std::size_t column_depth_limit = 128;

// Brackets inside strings do not count, and an escaped quote does not end a string: in "\"[" the
// bracket is text.
bool nests_too_deep(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char byte : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (byte == '\\') {
        escaped = true;
      } else if (byte == '"') {
        in_string = false;
      }
    } else if (byte == '"') {
      in_string = true;
    } else if (byte == '[' || byte == '{') {
      // 127 open levels pass; the 128th opening bracket is refused.
      if (++depth >= column_depth_limit) return true;
    } else if ((byte == ']' || byte == '}') && depth > 0) {
      // The check for zero above keeps surplus closing brackets from wrapping the unsigned count.
      --depth;
    }
  }
  return false;
}

template <class T>
void parse_column(std::string_view text, T& target) {
  // The depth is checked before parsing, and text that is too deep or malformed yields `T()`, so
  // one bad column does not cost the whole row.
  target = nests_too_deep(text) ? T() : json::read<T>(text).value_or(T());
}

}  // namespace

void StoredEntry::describe(Fields& fields) {
  fields.object_only();
  fields.required("secret", &Self::secret);
  fields.optional("value", &Self::value).omit_empty();
}

std::string stored_entries_json(const StoredEntries& entries) {
  return json::write(entries);
}

std::optional<McpServerRow> mcp_server_row_read(const Row& row) {
  McpServerRow server;
  std::string args;
  std::string env;
  std::string headers;
  if (!row.read_into(server.id, server.name, server.transport, server.command, args, server.url, env, headers,
                     server.scope, server.created_at, server.updated_at)) {
    return std::nullopt;
  }
  parse_column(args, server.args);
  parse_column(env, server.env);
  parse_column(headers, server.headers);
  return server;
}

std::optional<McpTrustRecord> mcp_trust_row_read(const Row& row) {
  McpTrustRecord trust;
  std::string overrides;
  if (!row.read_into(trust.server_id, trust.fingerprint, trust.scope, trust.decision, overrides,
                     trust.trusted_at)) {
    return std::nullopt;
  }
  parse_column(overrides, trust.tool_overrides);
  return trust;
}

std::optional<HookTrustRow> hook_trust_row_read(const Row& row) {
  HookTrustRow trust;
  if (!row.read_into(trust.file, trust.source, trust.fingerprint, trust.approved_at)) return std::nullopt;
  return trust;
}

std::optional<BgAgentRow> bg_agent_row_read(const Row& row) {
  BgAgentRow agent;
  if (!row.read_into(agent.id, agent.project_root, agent.state, agent.record, agent.created_at,
                     agent.updated_at)) {
    return std::nullopt;
  }
  return agent;
}

Statement agent_transcript_delete(std::string_view agent_id) {
  return {"DELETE FROM agent_transcripts WHERE agent_id = ?1", {agent_id}};
}

}  // namespace zuvo::store
