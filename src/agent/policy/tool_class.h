// The words in which the policy speaks of a tool call. json::name_of gives the text of each.
#pragma once

#include <cstdint>

#include "base/record.h"
#include "protocol/risk.h"

namespace zuvo::policy {

enum class ToolClass : uint8_t { Read, Write, Execute, Network, Mcp, WriteOutsideWorkspace };
JSON_ENUM(ToolClass, {Read, "Read"}, {Write, "Write"}, {Execute, "Execute"}, {Network, "Network"},
          {Mcp, "Mcp"}, {WriteOutsideWorkspace, "WriteOutsideWorkspace"});

constexpr bool writes_files(ToolClass tool_class) {
  return tool_class == ToolClass::Write || tool_class == ToolClass::WriteOutsideWorkspace;
}

using protocol::RiskLevel;

enum class PolicyDecision : uint8_t { Allow, NeedsApproval, Deny };
JSON_ENUM(PolicyDecision, {Allow, "Allow"}, {NeedsApproval, "NeedsApproval"}, {Deny, "Deny"});

// How long an approval is remembered, in rising order.
enum class GrantScope : uint8_t { Once, Run, Session, Always };
JSON_ENUM(GrantScope, {Once, "once"}, {Run, "run"}, {Session, "session"}, {Always, "always"});

}  // namespace zuvo::policy
