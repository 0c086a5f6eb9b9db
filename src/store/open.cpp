#include "store/open.h"

#include <thread>

#include <sqlite3.h>

#include "base/text.h"
#include "base/time.h"
#include "store/key.h"

namespace zuvo::store {
namespace {

constexpr auto lock_patience = 250ms;
constexpr auto lock_retry_interval = 25ms;
constexpr int open_attempts = 5;
constexpr auto first_back_off = 100ms;
constexpr std::string_view integrity_failure = "Database integrity check failed";

// The busy timeout is short while opening, so that the attempts decide how long opening may take.
constexpr std::string_view opening_settings = R"(
  PRAGMA busy_timeout = 500;
  PRAGMA journal_mode = 'WAL';
  PRAGMA synchronous = 'NORMAL';
  PRAGMA foreign_keys = 'ON';
  PRAGMA temp_store = 'MEMORY';
  PRAGMA mmap_size = 268435456;
  PRAGMA cache_size = -16000;
  PRAGMA auto_vacuum = 'INCREMENTAL';
  PRAGMA wal_autocheckpoint = 1000;
)";
constexpr std::string_view running_settings = "PRAGMA busy_timeout = 5000";

std::unexpected<StoreError> locked_error(std::string detail) {
  return fail(StoreError{StoreError::Kind::Locked, std::move(detail)});
}

bool is_busy(const StoreError& error) {
  return error.sqlite_code == SQLITE_BUSY || error.sqlite_code == SQLITE_LOCKED;
}

bool may_pass(const StoreError& error) {
  return is_busy(error) || error.sqlite_code == SQLITE_IOERR || error.sqlite_code == SQLITE_CANTOPEN;
}

// SQLCipher answers "not a database" when the key does not decrypt the file.
bool is_damage(const StoreError& error) {
  return error.sqlite_code == SQLITE_CORRUPT || error.sqlite_code == SQLITE_NOTADB ||
         error.detail == integrity_failure;
}

// The log may hold committed data, so it moves too, to where SQLite looks for it. The database goes last:
// a log left behind would be replayed into its successor.
Result<> quarantine(const Path& database) {
  if (!os::exists(database)) return {};
  auto name_at = [&](int64_t seconds) { return fmt::format("{}.corrupt-{}", database.native(), seconds); };
  int64_t seconds = unix_seconds();
  while (os::name_is_taken(name_at(seconds))) ++seconds;

  for (const char* suffix : {"-wal", "-shm", ""}) {
    Path file = database.native() + suffix;
    if (os::exists(file)) TRY(os::rename(file, name_at(seconds) + suffix));
  }
  return {};
}

StoreResult<Connection> open_with_retries(const Path& path, std::string_view key) {
  for (int attempt = 0;; ++attempt) {
    auto opened = connection_open(path, key);
    if (opened) return opened;
    if (is_damage(opened.error())) {
      if (auto moved = quarantine(path); !moved) {
        return migration_error("Failed to quarantine DB: " + moved.error().message);
      }
      return connection_open(path, key);
    }
    if (!may_pass(opened.error())) return opened;
    if (attempt + 1 == open_attempts) {
      if (!is_busy(opened.error())) return opened;
      return locked_error(
          fmt::format("the database {} stayed busy for {} attempts", path.native(), open_attempts));
    }
    std::this_thread::sleep_for(first_back_off * (1 << attempt));
  }
}

}  // namespace

StoreResult<OpenDatabase> store_open(const Path& path) {
  return store_open_locked(path, TRY(store_key_load(path)));
}

// Waits a moment, since a process that is just ending still holds the lock.
StoreResult<os::FileLock> store_lock(const Path& path) {
  auto file = store_lock_file(path);
  if (auto opened = os::File::append(file, os::Access::Private); !opened) {
    return migration_error(
        fmt::format("failed to open lock file {}: {}", file.native(), opened.error().message));
  }
  for (auto deadline = Clock::now() + lock_patience;; std::this_thread::sleep_for(lock_retry_interval)) {
    auto lock = os::FileLock::try_acquire(file);
    if (!lock)
      return migration_error(fmt::format("failed to lock {}: {}", file.native(), lock.error().message));
    if (*lock) return **std::move(lock);
    if (Clock::now() >= deadline) {
      return locked_error(fmt::format("another Zuvo process is using this data folder ({})", path.native()));
    }
  }
}

Path store_lock_file(const Path& path) {
  return path.native() + ".lock";
}

StoreResult<OpenDatabase> store_open_locked(const Path& path, std::string_view key) {
  auto lock = TRY(store_lock(path));
  auto connection = TRY(open_with_retries(path, key));
  return OpenDatabase{std::move(lock), std::move(connection)};
}

StoreResult<Connection> connection_open(const Path& path, std::string_view key) {
  auto connection = TRY(Connection::open(path));
  // Until the file has proved sound, closing must not fold the log into it and delete the log.
  connection.set_log_on_close(Connection::LogOnClose::Keep);
  TRY(connection.run_script(fmt::format("PRAGMA key = '{}'", text::replace_all(key, "'", "''"))));
  TRY(connection.run_script(opening_settings));

  auto verdict = TRY(connection.query("PRAGMA integrity_check(1)"));
  if (verdict.empty() || verdict.front().text(0) != "ok")
    return migration_error(std::string(integrity_failure));

  TRY(connection.run_script(running_settings));
  connection.set_log_on_close(Connection::LogOnClose::Checkpoint);
  return connection;
}

}  // namespace zuvo::store
