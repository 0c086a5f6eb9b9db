#include "store/key.h"

#include <cerrno>
#include <mutex>

#include "base/crypto.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/credential_store.h"
#include "os/environment.h"
#include "os/file.h"

namespace zuvo::store {
namespace {

std::string new_key() {
  return random_hex(32);
}

Result<std::string> key_from_credential_store() {
  // Every database of the application shares this entry, and they may open at the same moment: the first
  // makes the key, and the others must then find it rather than replace it with theirs.
  static std::mutex one_at_a_time;
  std::lock_guard lock(one_at_a_time);
  const os::Credential entry{"db-key"};
  if (auto key = TRY(entry.read())) {
    // SQLCipher takes an empty passphrase to mean no encryption at all.
    if (key->empty()) return fail("the stored database key is empty");
    return *key;
  }
  auto key = new_key();
  auto stored = entry.write(key);
  if (stored) return key;
  if (auto theirs = entry.read().value_or(std::nullopt); theirs && !theirs->empty()) return *theirs;
  return fail(stored.error());
}

std::optional<std::string> key_file_read(const Path& path) {
  auto content = os::read_text(path);
  if (!content || text::is_blank(*content)) return std::nullopt;
  return std::string(text::trim(*content));
}

// The key gets its name only once it is whole on disk, so neither a crash nor a full disk leaves a file that
// blocks later starts. Of two processes that start together, the first to name its file wins.
StoreResult<> key_file_create(const Path& path, std::string_view key) {
  auto not_created = [](const Error& error) {
    return migration_error("failed to create dev key file: " + error.message);
  };

  Path draft = fmt::format("{}.{}", path.native(), random_hex(4));
  auto file = os::File::create_new(draft, os::Access::Private);
  if (!file) return not_created(file.error());
  ScopeExit remove_draft([&] { std::ignore = os::remove_file(draft); });

  auto written = file->write(key);
  if (written) written = file->sync();
  if (!written) return migration_error("failed to write dev key file: " + written.error().message);

  auto named = os::rename_new(draft, path);
  if (!named && named.error().os_code != EEXIST) return not_created(named.error());
  return {};
}

StoreResult<std::string> key_from_file(const Path& path) {
  if (!os::name_is_taken(path)) TRY(key_file_create(path, new_key()));
  auto key = key_file_read(path);
  if (!key) return migration_error("dev key file exists but is unreadable");
  return *key;
}

}  // namespace

StoreResult<std::string> store_key_load(const Path& database) {
  if (auto key = os::env("ZUVO_AGENT_DB_KEY"); key && !key->empty() && utf8::is_valid(*key)) return *key;
  if (auto wanted = os::env("ZUVO_AGENT_USE_OS_KEYCHAIN"); wanted == "true" || wanted == "1") {
    return map_error(key_from_credential_store(), [](const Error& error) {
      return StoreError{StoreError::Kind::Keychain, error.message};
    });
  }
  return key_from_file(database.native() + ".key");
}

}  // namespace zuvo::store
