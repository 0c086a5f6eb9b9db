// Where the passphrase of a database comes from. It is never logged or put into a message.
#pragma once

#include <string>

#include "os/path.h"
#include "store/error.h"

namespace zuvo::store {

// The first source that applies decides, and a failure of it is final:
//   1. ZUVO_AGENT_DB_KEY, when it is not empty;
//   2. the credential store, when ZUVO_AGENT_USE_OS_KEYCHAIN is "true" or "1";
//   3. the file named like the database with ".key" appended.
// The last two make a key when they have none.
StoreResult<std::string> store_key_load(const Path& database);

}  // namespace zuvo::store
