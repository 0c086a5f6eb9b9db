// Turns the lines that the Claude Code program writes into run events. Tool calls are not among them: the
// tool bridge reports those itself.
#pragma once

#include <optional>

#include "agent/runs/context_estimate.h"
#include "agent/runs/engine_adapter.h"

namespace zuvo::claude {

class StreamRecords {
 public:
  StreamRecords(std::string run_id, runs::ContextEstimate estimate, pipeline::EventSink events)
      : run_id_(std::move(run_id)), estimate_(std::move(estimate)), events_(std::move(events)) {}

  // The run's result, once a line gives it. A line that cannot be read is skipped.
  std::optional<runs::RunResult> read(std::string_view line);

 private:
  void read_message(json::View message);
  runs::RunResult read_result(json::View record);
  void report_usage(std::uint64_t used);

  const std::string run_id_;
  const runs::ContextEstimate estimate_;
  const pipeline::EventSink events_;
  std::uint64_t reported_usage_ = 0;
};

}  // namespace zuvo::claude
