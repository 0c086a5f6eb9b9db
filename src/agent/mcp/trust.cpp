/*
 * Joins a server's present fingerprint with the stored decision, which counts only while both
 * fingerprints are equal; otherwise the defaults apply, marked as changed if a record existed.
 */
#include "agent/mcp/trust.h"

namespace zuvo::mcp {

McpTrustState mcp_trust_state(std::string fingerprint, const std::optional<McpTrustRecord>& record) {
  if (!record || record->fingerprint != fingerprint)
    return {.changed = record.has_value(), .fingerprint = std::move(fingerprint)};
  return {
      .decision = record->decision,
      .fingerprint = std::move(fingerprint),
      .trusted_at = record->trusted_at,
      .tool_overrides = record->tool_overrides,
  };
}

}  // namespace zuvo::mcp
