#include "protocol/ipc_error.h"

namespace zuvo::protocol {

json::Value IpcError::to_json() const {
  if (type != IpcErrorType::Rejected) return json::object({{"type", type}, {"message", message}});
  return json::object({{"type", type}, {"message", json::object({{"code", code}, {"message", message}})}});
}

}  // namespace zuvo::protocol
