// The approvals of one run, in a private database in memory. It has no lock of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "agent/policy/tool_class.h"
#include "base/uuid.h"
#include "store/connection.h"

namespace zuvo::policy {

struct Grant {
  std::string id = uuid_v7();
  ToolClass tool_class{};
  std::string tool_name;
  std::string shape_hash;  // see shape.h
  GrantScope scope = GrantScope::Once;
  std::optional<std::string> run_id;  // only the scope Run is bound to it
  std::optional<int64_t> expires_at;  // Unix seconds

  bool operator==(const Grant&) const = default;
};

class GrantStore {
 public:
  static store::StoreResult<GrantStore> open();

  // Fails when the id is taken.
  store::StoreResult<> insert(const Grant& grant);

  // A grant of exactly this tool and shape that has not expired and is not bound to another run.
  store::StoreResult<std::optional<Grant>> find(std::string_view tool_name, std::string_view shape,
                                                std::optional<std::string_view> run_id);

 private:
  explicit GrantStore(store::Connection connection) : connection_(std::move(connection)) {}

  store::Connection connection_;
};

}  // namespace zuvo::policy
