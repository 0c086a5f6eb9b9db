// What a run may do without asking. The interface sends a fresh snapshot with every run; the back end
// remembers no grants of its own.
#pragma once

#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

enum class ApprovalLevel { Auto, Manual };
JSON_ENUM(ApprovalLevel, {Auto, "auto"}, {Manual, "manual"});

// A command that the user has allowed for good.
struct StandingGrant {
  std::string id;
  std::string command;
  std::string scope;  // only shown to the user
  JSON_RECORD(StandingGrant);
};

// What the user has allowed earlier in the conversation.
struct SessionGrants {
  bool execute = false;
  std::vector<std::string> write_paths;
  JSON_RECORD(SessionGrants);
};

struct PermissionSnapshot {
  ApprovalLevel approval_level = ApprovalLevel::Manual;
  bool auto_approve_reads = true;
  bool require_diff_approval = true;
  bool allow_network = false;
  bool session_allow_common_shell = true;
  std::vector<StandingGrant> standing_grants;
  SessionGrants session_grants;
  JSON_RECORD(PermissionSnapshot);
};

}  // namespace zuvo::protocol
