/*
 * Writes a failure as JSON in one of two shapes, so a reader must look at "type" before it reads
 * "message".
 */
#include "protocol/ipc_error.h"

namespace zuvo::protocol {

json::Value IpcError::to_json() const {
  if (type != IpcErrorType::Rejected) {
    auto written = json::object({{"type", type}, {"message", message}});
    if (!code.empty()) written.emplace("code", code);
    return written;
  }
  // Here "message" is an object: {"type": "Rejected", "message": {"code": "project_not_trusted",
  // "message": "Trust this project first."}}.
  return json::object({{"type", type}, {"message", json::object({{"code", code}, {"message", message}})}});
}

}  // namespace zuvo::protocol
