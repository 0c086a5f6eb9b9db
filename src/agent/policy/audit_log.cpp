/*
 * Keeps audit events as rows in which each hash takes in the hash of the row before. append reads
 * the newest row, derives the next seq and hash from it and inserts the result in the same
 * transaction. chain hands the rows back in seq order, so that a caller can recompute the hashes.
 */
#include "agent/policy/audit_log.h"

#include "base/crypto.h"
#include "base/precise_time.h"

namespace zuvo::policy {
namespace {

// append inserts by position without naming columns, so a column added or moved here must be added
// or moved there too.
constexpr std::string_view schema = R"(
  CREATE TABLE IF NOT EXISTS audit_events (
    id TEXT PRIMARY KEY,
    seq INTEGER NOT NULL,
    prev_hash TEXT NOT NULL,
    event_type TEXT NOT NULL,
    severity TEXT NOT NULL,
    occurred_at TEXT NOT NULL,
    user_id TEXT NOT NULL,
    organization_id TEXT NOT NULL,
    device_id TEXT NOT NULL,
    run_id TEXT NOT NULL,
    policy_version INTEGER NOT NULL,
    app_version TEXT NOT NULL,
    workspace_hash TEXT NOT NULL,
    payload TEXT NOT NULL,
    hash TEXT NOT NULL
  ))";

// Gives eight bytes, lowest first, whatever the machine's own byte order: 258 becomes 2, 1 and six
// zero bytes.
std::string little_endian(uint64_t number) {
  std::string bytes;
  for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>(number >> shift);
  return bytes;
}

// Reads by position, in the order of the columns that chain selects.
std::optional<AuditLink> link_row_read(const store::Row& row) {
  AuditLink link;
  if (!row.read_into(link.id, link.seq, link.prev_hash, link.event_type, link.payload, link.hash,
                     link.severity, link.occurred_at, link.run_id)) {
    return std::nullopt;
  }
  return link;
}

}  // namespace

store::StoreResult<AuditLog> AuditLog::open() {
  auto connection = TRY(store::Connection::open_in_memory());
  TRY(connection.run_script(schema));
  return AuditLog(std::move(connection));
}

store::StoreResult<> AuditLog::append(const AuditEvent& event) {
  return connection_.transaction([&]() -> store::StoreResult<> {
    // Rows are only ever appended, so the last by rowid is the last by seq, and is found without a scan.
    auto last = TRY(connection_.query("SELECT seq, hash FROM audit_events ORDER BY rowid DESC LIMIT 1"));
    int64_t prev_seq = 0;
    std::string prev_hash = "genesis";
    // An unreadable row is an error: going on with the starting values would begin a second chain
    // at seq 1.
    if (!last.empty() && !last.front().read_into(prev_seq, prev_hash)) {
      return store::database_error("The last audit event is unreadable");
    }

    int64_t seq = prev_seq + 1;
    auto payload = json::write(event.payload);
    // Whoever checks the chain must join the same parts in the same order, with the seq as raw
    // bytes and the payload exactly as stored.
    auto hash =
        "sha256:" + sha256_hex(event.id + little_endian(seq) + prev_hash + event.event_type + payload);
    TRY(connection_.execute(
        "INSERT INTO audit_events VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
        {event.id, seq, prev_hash, event.event_type, event.severity, format_precise_time(event.occurred_at),
         event.user_id, event.organization_id, event.device_id, event.run_id, event.policy_version,
         event.app_version, event.workspace_hash, payload, hash}));
    return {};
  });
}

store::StoreResult<std::vector<AuditLink>> AuditLog::chain() {
  auto rows = TRY(
      connection_.query("SELECT id, seq, prev_hash, event_type, payload, hash, severity, occurred_at, run_id "
                        "FROM audit_events ORDER BY seq"));
  return store::read_rows(rows, link_row_read);
}

}  // namespace zuvo::policy
