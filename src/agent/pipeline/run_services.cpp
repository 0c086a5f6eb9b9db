/*
 * Builds the guard for a request's project folder, read-only when its root is untrusted; a request
 * without a root gets none.
 */
#include "agent/pipeline/run_services.h"

#include "base/uuid.h"

namespace zuvo::pipeline {

Workspace RunServices::workspace_of(const protocol::RunRequest& request) const {
  if (!request.workspace_root) return std::nullopt;
  return sandbox::PathGuard{.root = *request.workspace_root,
                            .workspace_id = uuid_v4(),
                            .read_only = trusted_roots->is_untrusted(*request.workspace_root)};
}

}  // namespace zuvo::pipeline
