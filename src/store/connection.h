// One SQLCipher connection. It has no lock of its own: only one thread may use it at a time.
#pragma once

#include <memory>

#include "os/path.h"
#include "store/error.h"
#include "store/value.h"

struct sqlite3;

namespace zuvo::store {

class Connection {
 public:
  // Opens the file, creating it when it is missing. Nothing is keyed or configured yet.
  static StoreResult<Connection> open(const Path& path);

  // A private database that ends with the connection.
  static StoreResult<Connection> open_in_memory();

  // Runs one statement that yields no rows and gives the number of rows it changed.
  StoreResult<uint64_t> execute(std::string_view sql, const Parameters& parameters = {});

  // Runs one statement and gives all its rows.
  StoreResult<Rows> query(std::string_view sql, const Parameters& parameters = {});

  // Runs any number of statements without parameters, ignoring their rows.
  StoreResult<> run_script(std::string_view sql);

  // Commits what `work` did if it succeeds and undoes it otherwise. `work` returns a Result whose error
  // type can be made from a StoreError.
  template <class Work>
  std::invoke_result_t<Work> transaction(Work&& work) {
    TRY(execute("BEGIN DEFERRED"));
    auto result = std::forward<Work>(work)();
    if (result) {
      if (auto committed = execute("COMMIT"); !committed) result = fail(std::move(committed).error());
    }
    roll_back_if_open();
    return result;
  }

  // The database file as it is on disk, still encrypted, after moving the write-ahead log into it.
  StoreResult<std::string> snapshot();

  enum class LogOnClose { Checkpoint, Keep };
  void set_log_on_close(LogOnClose what);

 private:
  struct Close {
    void operator()(sqlite3* handle) const;
  };

  void roll_back_if_open();

  std::unique_ptr<sqlite3, Close> handle_;
};

}  // namespace zuvo::store
