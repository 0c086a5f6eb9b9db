// Runs the tool calls of a reply, all at once, and answers them in their order. One for each run.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "agent/loop/run_scope.h"

namespace zuvo::loop {

class ToolPhase {
 public:
  explicit ToolPhase(const RunScope& run);

  // Appends the message with the results to the conversation. No failure of a call ends the run.
  void run_calls_of_last_reply(std::uint32_t turn);

  // For a reply that was cut off: its calls may be incomplete, but vendors refuse a call without a result.
  void refuse_calls_of_last_reply() const;

  const std::vector<ToolCallRecord>& records() const { return records_; }

 private:
  // Fills in the output, the error flag and the time of `call`, once the returned task has run.
  std::move_only_function<void()> start_call(ToolCallRecord& call, std::uint32_t turn) const;
  ToolResult tool_call_run(EngineTool& tool, const ToolCallRecord& call, PendingDecision& decide,
                           std::uint32_t turn) const;

  void guard_unread_edit(ToolCallRecord& call);
  void count_failures(ToolCallRecord& call);
  model::ToolResultBlock report(const ToolCallRecord& call) const;

  const RunScope& run_;
  std::string session_id_;
  std::vector<ToolCallRecord> records_;
  std::set<std::string> read_files_;
  std::map<std::string, std::uint32_t> tool_failures_;
};

}  // namespace zuvo::loop
