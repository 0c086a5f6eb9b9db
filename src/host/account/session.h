// The signed-in account. Nothing runs on a timer: the access token is refreshed by whoever needs it when it
// is about to expire, and callers that come meanwhile share that refresh. Safe to call from any thread.
#pragma once

#include "host/account/token_store.h"
#include "host/desktop.h"
#include "host/host_result.h"
#include "protocol/agent_error.h"

namespace zuvo::host {

class SignInSession {
 public:
  using Tokens = protocol::AuthTokens;

  SignInSession(store::Store& store, std::string service_url, Desktop& desktop)
      : tokens_(store), service_url_(std::move(service_url)), desktop_(desktop) {}

  Result<> sign_in(const Tokens& tokens) { return tokens_.save(tokens); }
  Result<> sign_out(const Cancel& cancel) { return tokens_.clear(cancel); }
  // The tokens of the last session count again after a restart.
  void restore() { tokens_.restore(); }

  // Makes sure that the access token lasts another minute. Being signed out is no failure. NotAuthorized
  // means that the service ended the session; after any other failure the user is still signed in.
  HostResult<> refresh_if_due(const Cancel& cancel);

  // Both refresh first, and make do with the old token when the service cannot be reached.
  HostResult<std::optional<Tokens>> tokens(const Cancel& cancel);
  Result<std::string, protocol::AgentError> bearer_token(const Cancel& cancel);

 private:
  // The tokens that are current after a refresh, or none when it ended the session.
  using Announcement = std::optional<Tokens>;

  HostResult<> refresh(const Tokens& old, std::optional<Announcement>& news, const Cancel& cancel);
  void announce(const Announcement& tokens);

  TokenStore tokens_;
  const std::string service_url_;
  Desktop& desktop_;
  FairLock refreshing_;
};

}  // namespace zuvo::host
