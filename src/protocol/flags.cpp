#include "protocol/flags.h"

namespace zuvo::protocol {

void RemoteFlag::describe(Fields& fields) {
  fields.required("enabled", &Self::enabled);
  fields.optional("killed", &Self::killed);
}

void RemotePayload::describe(Fields& fields) {
  fields.required("flags", &Self::flags);
  fields.required("version", &Self::version);
}

Result<RemotePayload> remote_payload_read(std::string_view text) {
  std::vector<json::RepeatedKey> repeated_keys;
  auto value = TRY(json::parse(text, repeated_keys));
  TRY(json::table_of<RemotePayload>().refuse_repeated(repeated_keys, 1));
  TRY(json::table_of<RemoteFlag>().refuse_repeated(repeated_keys, 3, "flags"));
  return json::from_value<RemotePayload>(value);
}

void FlagsResult::describe(Fields& fields) {
  fields.required("flags", &Self::flags);
  fields.required("version", &Self::version);
  fields.required("stale", &Self::stale);
}

}  // namespace zuvo::protocol
