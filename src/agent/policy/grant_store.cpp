/*
 * Stores approvals and looks up one that fits a later call. insert writes the enums as names and
 * grant_row_read turns them back. find lets the database match tool and shape, then checks expiry
 * and run in code. It deletes nothing: expired grants are passed over, and a found grant stays in
 * the table.
 */
#include "agent/policy/grant_store.h"

#include "base/time.h"

namespace zuvo::policy {
namespace {

// The index covers the two columns by which find selects. run_id and expires_at may be null, for a
// grant without a run or without an end.
constexpr std::string_view schema = R"(
  CREATE TABLE IF NOT EXISTS grants (
    id TEXT PRIMARY KEY,
    tool_class TEXT NOT NULL,
    tool_name TEXT NOT NULL,
    shape_hash TEXT NOT NULL,
    scope TEXT NOT NULL,
    run_id TEXT,
    expires_at INTEGER,
    created_at INTEGER NOT NULL
  );
  CREATE INDEX IF NOT EXISTS idx_grants_shape ON grants (tool_name, shape_hash);
)";

std::optional<Grant> grant_row_read(const store::Row& row) {
  Grant grant;
  std::string tool_class;
  std::string scope;
  if (!row.read_into(grant.id, tool_class, grant.tool_name, grant.shape_hash, scope, grant.run_id,
                     grant.expires_at)) {
    return std::nullopt;
  }
  // A name that fits no enumerator becomes Read here and Once below; the row is still returned.
  grant.tool_class = json::enum_named<ToolClass>(tool_class).value_or(ToolClass::Read);
  grant.scope = json::enum_named<GrantScope>(scope).value_or(GrantScope::Once);
  return grant;
}

// Compares in fractions of a second, and the limit itself still counts as valid: with expires_at
// 100 a grant holds at 100.000 and has expired at 100.001.
bool has_expired(const Grant& grant) {
  return grant.expires_at &&
         static_cast<double>(unix_millis()) / 1000 > static_cast<double>(*grant.expires_at);
}

}  // namespace

store::StoreResult<GrantStore> GrantStore::open() {
  auto connection = TRY(store::Connection::open_in_memory());
  TRY(connection.run_script(schema));
  return GrantStore(std::move(connection));
}

store::StoreResult<> GrantStore::insert(const Grant& grant) {
  TRY(connection_.execute(
      "INSERT INTO grants (id, tool_class, tool_name, shape_hash, scope, run_id, expires_at, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      {grant.id, json::name_of(grant.tool_class), grant.tool_name, grant.shape_hash,
       json::name_of(grant.scope), grant.run_id, grant.expires_at, unix_seconds()}));
  return {};
}

store::StoreResult<std::optional<Grant>> GrantStore::find(std::string_view tool_name, std::string_view shape,
                                                          std::optional<std::string_view> run_id) {
  auto rows = TRY(
      connection_.query("SELECT id, tool_class, tool_name, shape_hash, scope, run_id, expires_at FROM grants "
                        "WHERE tool_name = ?1 AND shape_hash = ?2",
                        {tool_name, shape}));
  for (Grant& grant : store::read_rows(rows, grant_row_read)) {
    // Two absent run ids compare equal, whereas a Run grant for "a" does not fit a caller without
    // a run id.
    bool of_another_run = grant.scope == GrantScope::Run && grant.run_id != run_id;
    if (!has_expired(grant) && !of_another_run) return std::move(grant);
  }
  return std::nullopt;
}

}  // namespace zuvo::policy
