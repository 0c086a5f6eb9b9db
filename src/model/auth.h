// Credentials that are fetched anew for each request, so that a refreshed token is picked up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "base/task/cancel.h"
#include "model/engine_error.h"
#include "net/headers.h"
#include "protocol/agent_error.h"

namespace zuvo::model {

// Gives the signed-in session's current access token, or why there is none: Unauthorized when the user
// must sign in again. Called from any thread.
using TokenSource = std::function<Result<std::string, protocol::AgentError>(const Cancel&)>;

class AuthHeaderSource {
 public:
  virtual ~AuthHeaderSource() = default;
  virtual Result<net::Header, EngineError> auth_header(const Cancel& cancel) const = 0;
};

enum class AuthHeaderKind { XApiKey, GoogApiKey, Bearer };

// The session's token, in the header that a vendor's wire format expects.
class SessionAuth final : public AuthHeaderSource {
 public:
  SessionAuth(TokenSource tokens, AuthHeaderKind kind) : tokens_(std::move(tokens)), kind_(kind) {}

  Result<net::Header, EngineError> auth_header(const Cancel& cancel) const override;

 private:
  TokenSource tokens_;
  AuthHeaderKind kind_;
};

// A credential that never changes, such as an API key.
std::shared_ptr<const AuthHeaderSource> fixed_auth(AuthHeaderKind kind, std::string token);

}  // namespace zuvo::model
