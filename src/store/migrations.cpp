/*
 * Reads the highest recorded version, then walks the list and, for each newer entry, writes a copy
 * of the database and runs its script in a transaction. The row that records a migration commits
 * together with its changes, so a later run resumes at the first one not recorded. The first
 * failure ends the run, and what was committed before it stays.
 */
#include "store/migrations.h"

#include "base/crypto.h"
#include "base/time.h"
#include "os/file.h"

namespace zuvo::store {
namespace {

StoreResult<int64_t> current_version(Connection& connection) {
  TRY(connection.execute(R"(
    CREATE TABLE IF NOT EXISTS schema_migrations (
      version INTEGER PRIMARY KEY,
      name TEXT NOT NULL,
      checksum TEXT NOT NULL,
      applied_at TEXT NOT NULL,
      duration_ms INTEGER NOT NULL
    ))"));
  // An aggregate gives one row even for an empty table, so `front()` is there, and COALESCE turns
  // its NULL into version 0.
  auto rows = TRY(connection.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"));
  auto version = rows.front().integer(0);
  if (!version) return database_error("The recorded schema version is not a number");
  return *version;
}

StoreResult<> back_up(Connection& connection, const Path& database, int32_t version) {
  if (!os::exists(database)) return {};
  // `replace_extension` drops ".db" first, so the new extension has to bring "db" back.
  auto backup = Path(database).replace_extension(fmt::format("db.pre-{}", version));
  auto bytes = connection.snapshot();
  if (!bytes) return migration_error(bytes.error().detail);
  auto copied = os::replace_file(backup, *bytes, os::Access::Private);
  if (!copied) return migration_error(copied.error().message);
  return {};
}

StoreResult<> apply(Connection& connection, const SchemaMigration& migration) {
  auto start = Clock::now();
  return connection.transaction([&]() -> StoreResult<> {
    TRY(connection.run_script(migration.sql));
    TRY(connection.execute(
        "INSERT INTO schema_migrations (version, name, checksum, applied_at, duration_ms) "
        "VALUES (?1, ?2, ?3, datetime('now'), ?4)",
        {migration.version, migration.name, sha256_hex(migration.sql), millis_since(start)}));
    return {};
  });
}

}  // namespace

StoreResult<> migrations_run(Connection& connection, const Path& database, Migrations migrations) {
  int64_t current = TRY(current_version(connection));
  for (const SchemaMigration& migration : migrations) {
    if (migration.version <= current) continue;
    TRY(back_up(connection, database, migration.version));
    TRY(apply(connection, migration));
  }
  return {};
}

}  // namespace zuvo::store
