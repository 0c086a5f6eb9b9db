// From a path to an encrypted, verified connection that no other process of the application shares.
// These calls block, for about two seconds at worst. A failure leaves no lock held.
#pragma once

#include <string_view>

#include "os/file.h"
#include "store/connection.h"

namespace zuvo::store {

struct OpenDatabase {
  os::FileLock lock_file;  // declared first, so that it is released after the connection has closed
  Connection connection;
};

// Finds the key, then opens as below. The database's folder must exist.
StoreResult<OpenDatabase> store_open(const Path& path);

// A database that is damaged, or that the key does not decrypt, is moved aside and replaced by an empty one.
StoreResult<OpenDatabase> store_open_locked(const Path& path, std::string_view key);

// Keeps every other process of the application away from the database at `path` while it lives, as an
// open database does. Waits a moment for a process that is just ending, then fails with Locked.
StoreResult<os::FileLock> store_lock(const Path& path);

// The file that holds that lock, beside the database.
Path store_lock_file(const Path& path);

// One attempt, with no lock: keys and configures the connection and checks the file's integrity.
StoreResult<Connection> connection_open(const Path& path, std::string_view key);

}  // namespace zuvo::store
