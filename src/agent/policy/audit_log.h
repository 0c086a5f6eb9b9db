// The decisions of one run as a hash chain, in a private database in memory: removing, reordering or
// altering an event breaks the chain. It has no lock of its own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/uuid.h"
#include "store/connection.h"

namespace zuvo::policy {

struct AuditEvent {
  // Covered by the hash, together with the event's place in the chain.
  std::string id = uuid_v7();
  std::string event_type;
  json::Value payload;

  // Stored beside it.
  std::string severity = "info";
  std::chrono::system_clock::time_point occurred_at = std::chrono::system_clock::now();
  std::string user_id = "system";
  std::string organization_id = "local";
  std::string device_id = "local";
  std::string run_id = "none";
  uint32_t policy_version = 1;
  std::string app_version = "1.0.0";
  std::string workspace_hash = "mock";
};

// An event as it is stored, with all that it takes to check the chain.
struct AuditLink {
  std::string id;
  int64_t seq = 0;        // from 1
  std::string prev_hash;  // "genesis" for the first
  std::string event_type;
  std::string payload;  // compact JSON, keys in byte order
  std::string hash;
  std::string severity;
  std::string occurred_at;
  std::string run_id;
};

class AuditLog {
 public:
  static store::StoreResult<AuditLog> open();

  // A failure leaves the chain as it was.
  store::StoreResult<> append(const AuditEvent& event);

  store::StoreResult<std::vector<AuditLink>> chain();

 private:
  explicit AuditLog(store::Connection connection) : connection_(std::move(connection)) {}

  store::Connection connection_;
};

}  // namespace zuvo::policy
