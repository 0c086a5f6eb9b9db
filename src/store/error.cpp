/*
 * Builds the text of a store failure; `sqlite_code` stays out of it.
 */
#include "store/error.h"

namespace zuvo::store {

std::string StoreError::message() const {
  switch (kind) {
    case Kind::Database:
      return "Database error: " + detail;
    case Kind::Keychain:
      return "Keyring error: " + detail;
    case Kind::Migration:
      return "Migration error: " + detail;
    case Kind::Locked:
      return "store is locked: " + detail;
  }
  // Reached only by a value outside the enumeration.
  std::unreachable();
}

}  // namespace zuvo::store
