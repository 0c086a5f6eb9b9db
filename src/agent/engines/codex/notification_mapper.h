// Turns the notifications of one Codex turn into run events. It belongs to the thread that reads them.
#pragma once

#include <map>
#include <optional>

#include "agent/engines/codex/tool_items.h"
#include "agent/runs/context_estimate.h"
#include "agent/runs/engine_adapter.h"

namespace zuvo::codex {

class NotificationMapper {
 public:
  NotificationMapper(std::string run_id, std::string_view working_folder, runs::ContextEstimate estimate,
                     pipeline::EventSink events);

  // The run's result, once a notification ends the turn.
  std::optional<runs::RunResult> map(std::string_view method, json::View params);

  // An item that has started and not completed yet.
  std::optional<ToolItem> find_item(const std::string& id) const;

 private:
  void map_delta(std::string_view method, json::View params) const;
  void start_item(json::View item);
  void complete_item(json::View item);
  void count_tokens(json::View usage);
  runs::RunResult end_turn(json::View turn) const;

  const std::string run_id_;
  const std::string root_;
  const runs::ContextEstimate estimate_;
  const pipeline::EventSink events_;
  std::map<std::string, ToolItem> items_;
  std::optional<std::string> last_error_;
  std::uint64_t input_total_ = 0;
  std::uint64_t output_total_ = 0;
};

}  // namespace zuvo::codex
