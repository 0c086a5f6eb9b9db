/*
 * Runs SQL on one SQLite handle and turns its results and errors into the store's own types.
 * execute and query share prepare_and_bind, which accepts exactly one statement with the right
 * number of parameters, and then step through it; run_script takes any number of statements and no
 * parameters. Statements live only within a call, so none is left when the handle closes. The
 * handle has no mutex of its own, so two threads must not use a connection at once.
 */
#include "store/connection.h"

#include <sqlite3.h>

#include "base/utf8.h"

namespace zuvo::store {
namespace {

// The low byte of an extended code is its primary code: 517, a busy snapshot, is stored as 5,
// plain busy.
std::unexpected<StoreError> engine_error(int code, const char* message) {
  return fail(StoreError{StoreError::Kind::Database, message, code & 0xff});
}

// SQLite keeps only the latest error of a handle, so this must come before any other call on it.
std::unexpected<StoreError> last_error(sqlite3* database) {
  return engine_error(sqlite3_errcode(database), sqlite3_errmsg(database));
}

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Null for a text that holds only white space and comments.
using Prepared = std::unique_ptr<sqlite3_stmt, Finalize>;

// Prepares the first statement of `sql` and removes its text.
StoreResult<Prepared> prepare_first(sqlite3* database, std::string_view& sql) {
  if (sql.empty()) return Prepared();
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  // The size is passed because a string_view need not end in a NUL.
  if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, &rest) !=
      SQLITE_OK) {
    return last_error(database);
  }
  // "SELECT 1; SELECT 2" leaves " SELECT 2" for the next call.
  sql.remove_prefix(rest - sql.data());
  return Prepared(statement);
}

// One overload for each kind of value. Each returns SQLite's code, which the caller checks.
struct Binder {
  sqlite3_stmt* statement;
  int position;

  int operator()(std::monostate) const { return sqlite3_bind_null(statement, position); }
  int operator()(int64_t number) const { return sqlite3_bind_int64(statement, position, number); }
  int operator()(double number) const { return sqlite3_bind_double(statement, position, number); }
  int operator()(const std::string& text) const {
    // SQLITE_STATIC makes SQLite read the caller's bytes in place instead of copying them.
    return sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  int operator()(const Blob& blob) const {
    return sqlite3_bind_blob64(statement, position, blob.bytes.data(), blob.bytes.size(), SQLITE_STATIC);
  }
};

// The parameters are not copied: they must outlive the statement.
StoreResult<Prepared> prepare_and_bind(sqlite3* database, std::string_view sql,
                                       const Parameters& parameters) {
  auto statement = TRY(prepare_first(database, sql));
  // White space or a comment after the first statement prepares to null and is accepted. Anything
  // else counts as a second statement, even text that does not compile.
  if (auto second = prepare_first(database, sql); !second || *second) {
    return database_error("Multiple statements provided");
  }
  if (!statement) return database_error("No statement provided");

  size_t needed = sqlite3_bind_parameter_count(statement.get());
  if (parameters.size() != needed) {
    return database_error(fmt::format("Wrong number of parameters passed to query. Got {}, needed {}",
                                      parameters.size(), needed));
  }
  int position = 0;
  for (const StoreValue& parameter : parameters) {
    // SQLite numbers parameters from 1, hence the increment before use.
    if (std::visit(Binder{statement.get(), ++position}, parameter.variant()) != SQLITE_OK) {
      return last_error(database);
    }
  }
  return statement;
}

// True when the statement stands on a row, false when it is done.
StoreResult<bool> step(const Prepared& statement) {
  int code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW && code != SQLITE_DONE) return last_error(sqlite3_db_handle(statement.get()));
  return code == SQLITE_ROW;
}

std::string column_bytes(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  // SQLite gives a null pointer for an empty value as well as for NULL. The bytes are copied
  // because the next step makes the pointer invalid.
  return bytes ? std::string(bytes, sqlite3_column_bytes(statement, column)) : std::string();
}

StoreResult<StoreValue> read_column(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
      return Blob{column_bytes(statement, column)};
    case SQLITE_TEXT: {
      auto text = column_bytes(statement, column);
      // SQLite stores text without checking its encoding, so it is checked here before it is
      // passed on as text.
      if (!utf8::is_valid(text)) return database_error(fmt::format("Invalid UTF-8 in column {}", column));
      return text;
    }
    default:
      return StoreValue();
  }
}

}  // namespace

void Connection::Close::operator()(sqlite3* handle) const {
  // This form of close refuses while a statement is still open, so a statement must never outlive
  // its connection.
  sqlite3_close(handle);
}

StoreResult<Connection> Connection::open(const Path& path) {
  // The path goes to SQLite as a C string, so one with a NUL inside would open a file with a
  // shorter name.
  if (!utf8::is_valid(path.native()) || path.native().contains('\0')) {
    return database_error("Invalid path: not Unicode text, or it holds a NUL character");
  }
  // SQLite counts itself ready before the cipher's own set-up has run, so a second thread that opens a
  // database in that moment finds no cipher and cannot key it. The first opening finishes that set-up alone.
  static const int initialized = sqlite3_initialize();
  if (initialized != SQLITE_OK) return database_error(sqlite3_errstr(initialized));
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* handle = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  Connection connection;
  // SQLite usually provides a handle even when opening fails. Taking it over before the check
  // closes it on that path too, after last_error has read its message.
  connection.handle_.reset(handle);
  if (code != SQLITE_OK) return last_error(handle);
  return connection;
}

// Each call makes a new, separate database that vanishes with its connection.
StoreResult<Connection> Connection::open_in_memory() {
  return open(":memory:");
}

StoreResult<uint64_t> Connection::execute(std::string_view sql, const Parameters& parameters) {
  auto statement = TRY(prepare_and_bind(handle_.get(), sql, parameters));
  // One step runs a statement without rows to its end, so a row here means that the caller wanted
  // query.
  if (TRY(step(statement))) return database_error("Execute returned results - did you mean to call query?");
  // Counts the rows of the latest INSERT, UPDATE or DELETE; after another kind of statement the
  // number is still that of the earlier one.
  return sqlite3_changes64(handle_.get());
}

StoreResult<Rows> Connection::query(std::string_view sql, const Parameters& parameters) {
  auto statement = TRY(prepare_and_bind(handle_.get(), sql, parameters));
  int columns = sqlite3_column_count(statement.get());
  Rows rows;
  // If a later row fails, the error is returned and the rows read so far are dropped.
  while (TRY(step(statement))) {
    auto& values = rows.emplace_back().values;
    values.reserve(columns);
    for (int column = 0; column < columns; ++column)
      values.push_back(TRY(read_column(statement.get(), column)));
  }
  return rows;
}

StoreResult<> Connection::run_script(std::string_view sql) {
  // The copy supplies the final NUL that sqlite3_exec needs. It stops at the first failing
  // statement, and the earlier ones stay in effect unless the script opened a transaction.
  if (sqlite3_exec(handle_.get(), std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return last_error(handle_.get());
  }
  return {};
}

void Connection::set_log_on_close(LogOnClose what) {
  // The setting is a negative one: 1 turns off the checkpoint on close, which keeps the log.
  sqlite3_db_config(handle_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, what == LogOnClose::Keep ? 1 : 0,
                    nullptr);
}

void Connection::roll_back_if_open() {
  // The caller is told of the failure that led here; one of the rollback would only hide it.
  if (!sqlite3_get_autocommit(handle_.get())) std::ignore = execute("ROLLBACK");
}

// Returns the bytes of the database file. The checkpoint first moves the write-ahead log into it,
// since the file alone would otherwise lack the latest commits; if other users of the database
// prevent that, the call fails.
StoreResult<std::string> Connection::snapshot() {
  sqlite3* database = handle_.get();
  if (sqlite3_wal_checkpoint_v2(database, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
      SQLITE_OK) {
    return last_error(database);
  }

  // Read through SQLite's own descriptor: closing a second one would drop this process's locks on the file.
  sqlite3_file* file = nullptr;
  sqlite3_int64 size = 0;
  int code = sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, static_cast<void*>(&file));
  if (code == SQLITE_OK) code = file->pMethods->xFileSize(file, &size);

  constexpr sqlite3_int64 chunk = 65536;
  std::string bytes(size, '\0');
  // A file of 150000 bytes is read as 65536, 65536 and 18928. If an earlier call failed, the loop
  // does not run and its code is reported below.
  for (sqlite3_int64 offset = 0; code == SQLITE_OK && offset < size; offset += chunk) {
    code =
        file->pMethods->xRead(file, &bytes[offset], static_cast<int>(std::min(chunk, size - offset)), offset);
  }
  // The file's methods return their codes directly and do not record them on the handle, so
  // last_error would not find them.
  if (code != SQLITE_OK) return engine_error(code, sqlite3_errstr(code));
  return bytes;
}

}  // namespace zuvo::store
