/*
 * Binds the permission records to their JSON names. Each member of the snapshot may be absent and
 * then keeps its default from the header.
 */
#include "protocol/permissions.h"

namespace zuvo::protocol {

void StandingGrant::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("command", &Self::command);
  // Needed although it is only for show: a grant without it refuses the snapshot.
  fields.required("scope", &Self::scope);
}

void SessionGrants::describe(Fields& fields) {
  fields.object_only();
  fields.optional("execute", &Self::execute);
  fields.optional("writePaths", &Self::write_paths);
}

void PermissionSnapshot::describe(Fields& fields) {
  fields.object_only();
  // NameOnly takes the bare name, so {"auto":null} is refused, as null is.
  fields.optional<json::NameOnly<ApprovalLevel>>("approvalLevel", &Self::approval_level);
  fields.optional("autoApproveReads", &Self::auto_approve_reads);
  fields.optional("requireDiffApproval", &Self::require_diff_approval);
  fields.optional("allowNetwork", &Self::allow_network);
  fields.optional("sessionAllowCommonShell", &Self::session_allow_common_shell);
  fields.optional("standingGrants", &Self::standing_grants);
  fields.optional("sessionGrants", &Self::session_grants);
}

}  // namespace zuvo::protocol
