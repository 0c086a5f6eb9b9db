/*
 * Names the JSON keys of the token records: snake_case for AuthTokens, camelCase for
 * RefreshResponse. In both, the two tokens are required and the device and expiry may be absent.
 */
#include "protocol/account.h"

namespace zuvo::protocol {

void AuthTokens::describe(Fields& fields) {
  fields.required("access_token", &Self::access_token);
  fields.required("refresh_token", &Self::refresh_token);
  fields.optional("device_id", &Self::device_id).omit_empty();
  fields.optional("expires_at", &Self::expires_at).omit_empty();
}

void RefreshResponse::describe(Fields& fields) {
  fields.required("accessToken", &Self::access_token);
  fields.required("refreshToken", &Self::refresh_token);
  fields.optional("deviceId", &Self::device_id);
  fields.optional("expiresIn", &Self::expires_in);
}

}  // namespace zuvo::protocol
