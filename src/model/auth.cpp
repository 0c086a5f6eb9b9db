/*
 * Turns a token into the request header that a vendor expects, asking the token source again on
 * each call.
 */
#include "model/auth.h"

#include <utility>

namespace zuvo::model {

Result<net::Header, EngineError> SessionAuth::auth_header(const Cancel& cancel) const {
  auto token = tokens_(cancel);
  // Whatever the source's reason, the failure becomes an Authentication error that keeps only its
  // display text.
  if (!token) return fail(EngineError::authentication(token.error().display()));
  switch (kind_) {
    case AuthHeaderKind::XApiKey:
      return net::Header{"x-api-key", *token};
    case AuthHeaderKind::GoogApiKey:
      return net::Header{"x-goog-api-key", *token};
    case AuthHeaderKind::Bearer:
      return net::Header{"authorization", "Bearer " + *token};
  }
  // Reaching this is undefined behaviour, so a new AuthHeaderKind needs its own case above.
  std::unreachable();
}

std::shared_ptr<const AuthHeaderSource> fixed_auth(AuthHeaderKind kind, std::string token) {
  // The lambda owns the token and returns a copy per call, ignoring cancellation since nothing is
  // awaited.
  return std::make_shared<SessionAuth>([token = std::move(token)](const Cancel&) { return token; }, kind);
}

}  // namespace zuvo::model
