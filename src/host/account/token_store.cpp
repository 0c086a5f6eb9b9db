#include "host/account/token_store.h"

#include "os/credential_store.h"
#include "os/environment.h"
#include "store/settings.h"

namespace zuvo::host {
namespace {

using Tokens = TokenStore::Tokens;

constexpr char tokens_key[] = "auth_tokens";
constexpr char older_access_entry[] = "access_token";
constexpr char older_refresh_entry[] = "refresh_token";

bool uses_credential_store() {
  return os::env("ZUVO_AGENT_AUTH_STORE") != "memory";
}

void remove_entries(std::initializer_list<const char*> accounts, const Cancel& cancel) {
  if (!uses_credential_store()) return;
  // Each is tried, whatever became of the one before: a failure mostly means that no credential store is
  // running, and then it has no entry either.
  for (const auto* account : accounts) std::ignore = os::Credential{account}.remove(cancel);
}

void remove_all_entries(const Cancel& cancel) {
  remove_entries({tokens_key, older_access_entry, older_refresh_entry}, cancel);
}

Result<std::optional<Tokens>> read_credential_store(const Cancel& cancel) {
  if (!uses_credential_store()) return std::nullopt;
  const os::Credential combined{tokens_key};
  if (auto text = TRY(combined.read(cancel))) return TRY(json::read<Tokens>(*text));

  auto access = TRY(os::Credential{older_access_entry}.read(cancel));
  if (!access) return std::nullopt;
  auto refresh = TRY(os::Credential{older_refresh_entry}.read(cancel));
  if (!refresh) return std::nullopt;
  Tokens tokens{.access_token = *access, .refresh_token = *refresh};
  if (combined.write(json::write(tokens), cancel))
    remove_entries({older_access_entry, older_refresh_entry}, cancel);
  return tokens;
}

}  // namespace

Result<std::optional<Tokens>> TokenStore::stored() {
  std::lock_guard lock(mutex_);
  return read_row();
}

std::optional<Tokens> TokenStore::remembered(const Cancel& cancel) {
  std::unique_lock lock(mutex_);
  if (cached_) return cached_;
  auto changes_before = changes_;
  lock.unlock();  // the credential store may wait for the user
  auto found = read_credential_store(cancel);
  lock.lock();
  if (found && changes_ == changes_before) cached_ = *found;
  return cached_;
}

Result<std::optional<Tokens>> TokenStore::load() {
  std::lock_guard lock(mutex_);
  auto tokens = read_row();
  if (tokens && *tokens) {
    cached_ = **tokens;
    ++changes_;
  }
  return tokens;
}

Result<> TokenStore::save(const Tokens& tokens) {
  std::lock_guard lock(mutex_);
  return write_row(tokens);
}

// A row that could not be deleted is a failure and not a sign-out, since it would sign the user in again at
// the next read or start. The credential store's entries go too, or the next read would find them there.
Result<> TokenStore::clear(const Cancel& cancel) {
  remove_all_entries(cancel);
  std::lock_guard lock(mutex_);
  return remove_row();
}

Result<std::optional<Tokens>> TokenStore::replace(const std::string& refresh_token, const Tokens& fresh) {
  std::lock_guard lock(mutex_);
  auto current = TRY(read_row());
  if (!current || current->refresh_token != refresh_token) return current;
  TRY(write_row(fresh));
  return fresh;
}

std::optional<Tokens> TokenStore::expire(const std::string& refresh_token, const Cancel& cancel) {
  // Tokens that a sign-in or another refresh stored meanwhile are kept, and become the ones in memory.
  auto newer = [&]() -> std::optional<Tokens> {
    auto current = read_row().value_or(std::nullopt);
    if (!current || current->refresh_token == refresh_token) return std::nullopt;
    cached_ = current;
    ++changes_;
    return current;
  };
  {
    std::lock_guard lock(mutex_);
    if (auto adopted = newer()) return adopted;
  }
  // Before the row goes, so that nobody finds the refused tokens in the credential store meanwhile.
  remove_all_entries(cancel);
  std::lock_guard lock(mutex_);
  if (auto adopted = newer()) return adopted;
  std::ignore = remove_row();  // what stays behind is refused again
  return std::nullopt;
}

Result<std::optional<Tokens>> TokenStore::read_row() {
  auto text = store::setting_get(store_, tokens_key);
  if (!text) return fail("failed to read tokens: {}", text.error().message());
  auto tokens = json::read<Tokens>(text->value_or(""));
  if (!tokens) return std::nullopt;
  return *std::move(tokens);
}

Result<> TokenStore::write_row(const Tokens& tokens) {
  if (auto saved = store::setting_set(store_, tokens_key, json::write(tokens)); !saved)
    return fail("failed to store tokens: {}", saved.error().message());
  cached_ = tokens;
  ++changes_;
  return {};
}

Result<> TokenStore::remove_row() {
  cached_.reset();
  ++changes_;
  if (auto removed = store::setting_remove(store_, tokens_key); !removed)
    return fail("failed to delete tokens: {}", removed.error().message());
  return {};
}

}  // namespace zuvo::host
