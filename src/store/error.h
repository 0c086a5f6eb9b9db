// Why the store could not be opened, or a job failed.
#pragma once

#include <string>

#include "base/result.h"

namespace zuvo::store {

struct StoreError {
  enum class Kind {
    Database,   // SQLite, or the layer that binds and reads values
    Keychain,   // the credential store
    Migration,  // migrations, the files beside the database, and a store that has closed
    Locked,     // another process is using the data folder, and nothing else
  };

  Kind kind;
  std::string detail;
  int sqlite_code = 0;  // the primary result code, when SQLite reported the failure

  // What callers show or log: the prefix of the kind, then the detail.
  std::string message() const;

  // Lets TRY pass a store failure on from a function that returns a plain Result.
  operator Error() const { return {message()}; }

  bool operator==(const StoreError&) const = default;
};

template <class T = void>
using StoreResult = Result<T, StoreError>;

inline std::unexpected<StoreError> database_error(std::string detail) {
  return fail(StoreError{StoreError::Kind::Database, std::move(detail)});
}

inline std::unexpected<StoreError> migration_error(std::string detail) {
  return fail(StoreError{StoreError::Kind::Migration, std::move(detail)});
}

}  // namespace zuvo::store
