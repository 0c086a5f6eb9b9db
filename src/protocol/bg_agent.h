// All that is remembered about an agent that works on a task by itself. The interface and the store get
// the same form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "protocol/run_limits.h"

namespace zuvo::protocol {

// "merged" and "discarded" occur in records that earlier versions stored.
enum class BgAgentState {
  Queued,
  Running,
  AwaitingApproval,
  AwaitingInput,
  LimitReached,
  Done,
  Failed,
  Cancelled,
  Interrupted
};
JSON_ENUM(BgAgentState, {Queued, "queued"}, {Running, "running"}, {AwaitingApproval, "awaiting_approval"},
          {AwaitingInput, "awaiting_input"}, {LimitReached, "limit_reached"}, {Done, "done"},
          {Failed, "failed"}, {Cancelled, "cancelled"}, {Interrupted, "interrupted"}, {Done, "merged"},
          {Done, "discarded"});

// Queued, running or waiting for the user. Every other state is final.
bool is_active(BgAgentState state);

enum class BgAgentOrigin { User, Agent };
JSON_ENUM(BgAgentOrigin, {User, "user"}, {Agent, "agent"});

// Times are milliseconds since the Unix epoch.
struct BgAgentRecord {
  std::string id;
  std::filesystem::path project_root;
  std::string conversation_id;
  std::string run_id;
  std::string title;
  std::string prompt;
  std::optional<std::string> context;
  std::optional<std::string> model;
  RunLimits limits;
  BgAgentState state = BgAgentState::Queued;
  BgAgentOrigin origin = BgAgentOrigin::User;
  std::optional<std::string> kind;  // the helper role, when an agent started it
  std::optional<std::string> parent_run_id;
  std::int64_t created_at = 0;
  std::optional<std::int64_t> started_at;
  std::optional<std::int64_t> finished_at;
  std::uint64_t cost_usd_micros = 0;
  std::uint32_t steps = 0;
  std::optional<std::string> last_note;
  std::optional<std::string> error;
  std::optional<std::string> limit_kind;  // the limit that stopped it
  JSON_RECORD(BgAgentRecord);
};

struct BgAgentEventsPage {
  std::vector<json::Value> events;
  bool truncated = false;
  JSON_RECORD(BgAgentEventsPage);
};

}  // namespace zuvo::protocol
