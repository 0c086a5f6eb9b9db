// Where the tokens of the signed-in account are kept: a row of the settings, and a copy in memory. Tokens
// that earlier versions left in the desktop's credential store still count, unless ZUVO_AGENT_AUTH_STORE is
// "memory". Safe to call from any thread.
#pragma once

#include <mutex>
#include <tuple>

#include "protocol/account.h"
#include "store/store.h"

namespace zuvo::host {

class TokenStore {
 public:
  using Tokens = protocol::AuthTokens;

  explicit TokenStore(store::Store& store) : store_(store) {}

  // The row's tokens. A row that cannot be understood counts as none.
  Result<std::optional<Tokens>> stored();
  // The row's tokens, which also become the ones in memory when there are any: as the application starts,
  // and when the interface asks for them.
  Result<std::optional<Tokens>> load();
  void restore() { std::ignore = load(); }
  // The tokens last stored, refreshed, adopted or loaded, or else those of the credential store. Never
  // read from the row: whoever uses them has had them put here.
  std::optional<Tokens> remembered(const Cancel& cancel);

  Result<> save(const Tokens& tokens);
  Result<> clear(const Cancel& cancel);

  // For the outcome of a refresh, during which the user may have signed out or in again. Each acts only if
  // the row still holds `refresh_token`, and gives the tokens that it holds afterwards.
  Result<std::optional<Tokens>> replace(const std::string& refresh_token, const Tokens& fresh);
  std::optional<Tokens> expire(const std::string& refresh_token, const Cancel& cancel);

 private:
  // These need the mutex.
  Result<std::optional<Tokens>> read_row();
  Result<> write_row(const Tokens& tokens);
  Result<> remove_row();

  store::Store& store_;
  std::mutex mutex_;  // keeps the row and the copy in step
  std::optional<Tokens> cached_;
  std::uint64_t changes_ = 0;
};

}  // namespace zuvo::host
