// How an agent's record follows its run.
#pragma once

#include "agent/runs/engine_adapter.h"
#include "protocol/bg_agent.h"
#include "protocol/events.h"

namespace zuvo::runs {

// A final state never changes, and an agent cannot wait or succeed before it has run.
bool may_move(protocol::BgAgentState from, protocol::BgAgentState to);

void follow_event(protocol::BgAgentRecord& record, const protocol::AgentEvent& event);
void mark_running(protocol::BgAgentRecord& record);
void mark_cancelled(protocol::BgAgentRecord& record);
void mark_finished(protocol::BgAgentRecord& record, const RunResult& result);

// What the run that started the agent is told when it has ended.
std::string bg_notice_text(const protocol::BgAgentRecord& record);
double cost_in_usd(const protocol::BgAgentRecord& record);

}  // namespace zuvo::runs
