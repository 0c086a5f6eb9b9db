// Brings a database's schema up to date.
#pragma once

#include <span>
#include <string_view>

#include "store/connection.h"

namespace zuvo::store {

struct SchemaMigration {
  int32_t version;
  std::string_view name;
  std::string_view sql;  // any number of statements
};

// In ascending order of version.
using Migrations = std::span<const SchemaMigration>;

// Applies each migration above the highest recorded version in a transaction of its own, after copying the
// database: the copy of "name.db" made before version 3 is "name.db.pre-3".
StoreResult<> migrations_run(Connection& connection, const Path& database, Migrations migrations);

}  // namespace zuvo::store
