/*
 * Lists the schema steps in ascending order as number, name and SQL text. The array is static, so
 * a result that merely points into it outlives the call.
 */
#include "store/schema.h"

#include "store/resources.h"

namespace zuvo::store {

Migrations migrations_all() {
  static const SchemaMigration all[] = {
      {1, "initial_schema", resources::initial_schema_sql},
      {2, "workspace_trust_state", resources::workspace_trust_state_sql},
      {3, "flag_cache", resources::flag_cache_sql},
      {4, "install_identity", resources::install_identity_sql},
      {5, "bg_agents", resources::bg_agents_sql},
      {6, "agent_transcripts", resources::agent_transcripts_sql},
      {7, "mcp", resources::mcp_sql},
      {8, "hook_trust", resources::hook_trust_sql},
  };
  return all;
}

}  // namespace zuvo::store
