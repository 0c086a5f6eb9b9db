#include "model/auth.h"

#include <utility>

namespace zuvo::model {

net::Header auth_header_of(AuthHeaderKind kind, const std::string& token) {
  switch (kind) {
    case AuthHeaderKind::XApiKey:
      return {"x-api-key", token};
    case AuthHeaderKind::GoogApiKey:
      return {"x-goog-api-key", token};
    case AuthHeaderKind::Bearer:
      return {"authorization", "Bearer " + token};
  }
  std::unreachable();
}

Result<net::Header, EngineError> SessionAuth::auth_header(const Cancel& cancel) const {
  auto token = tokens_(cancel);
  if (!token) return fail(EngineError::authentication(token.error().message));
  return auth_header_of(kind_, *token);
}

}  // namespace zuvo::model
