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

void FlagsResult::describe(Fields& fields) {
  fields.required("flags", &Self::flags);
  fields.required("version", &Self::version);
  fields.required("stale", &Self::stale);
}

}  // namespace zuvo::protocol
