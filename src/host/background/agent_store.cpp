/*
 * Keeps each background agent as one row, with the whole record as JSON beside the columns used
 * for lookup and order. Removal goes through the transcript store, so that record and transcript
 * leave in one batch.
 */
#include "host/background/agent_store.h"

#include "store/rows.h"

namespace zuvo::host {

Result<> BgAgentPersistence::save(const protocol::BgAgentRecord& record) {
  auto text = TRY(json::try_write(record));
  // A second save of the same id updates its row but leaves created_at alone, so load_all() keeps
  // its order.
  TRY(store_.execute(
      "INSERT INTO bg_agents (id, project_root, state, record, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(id) DO UPDATE SET project_root = ?2, state = ?3, record = ?4, updated_at = ?6",
      {record.id, record.project_root.string(), json::name_of(record.state), std::move(text),
       record.created_at, unix_millis()}));
  return {};
}

Result<std::vector<protocol::BgAgentRecord>> BgAgentPersistence::load_all() {
  auto rows = TRY(
      store_.query(fmt::format("SELECT {} FROM bg_agents ORDER BY created_at, id", store::bg_agent_columns)));
  std::vector<protocol::BgAgentRecord> records;
  for (const auto& row : store::read_rows(rows, store::bg_agent_row_read))
    if (auto record = json::read<protocol::BgAgentRecord>(row.record)) records.push_back(*std::move(record));
  return records;
}

Result<> BgAgentPersistence::remove(const std::string& agent_id) {
  return transcripts_.forget(agent_id, {"DELETE FROM bg_agents WHERE id = ?1", {agent_id}});
}

}  // namespace zuvo::host
