// One read-only helper with a context of its own, from its card to its answer.
#pragma once

#include <optional>
#include <string>

#include "agent/engines/builtin/helpers/helper_arguments.h"
#include "agent/engines/builtin/helpers/helper_context.h"
#include "agent/engines/builtin/helpers/helper_steps.h"
#include "agent/loop/agent.h"

namespace zuvo::builtin {

struct HelperOutcome {
  enum class Status { Answered, Partial, Stopped, Failed };

  bool ok() const { return status == Status::Answered || status == Status::Partial; }

  Status status = Status::Failed;
  std::string answer;  // or what went wrong
};

class Helper {
 public:
  // Shows the card, and takes a place in the line for the run's helper slots.
  Helper(HelperContext& context, HelperTask task, const loop::ToolContext& call);
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // Call it once, on a thread of its own. However it ends, it leaves an outcome and completes the card.
  void run();

  const std::string& label() const { return task_.label; }
  const HelperOutcome& outcome() const { return outcome_; }

 private:
  HelperOutcome work();
  HelperOutcome rescue_answer(bool ran_out);
  loop::EngineResult<std::shared_ptr<loop::Agent>> build_agent(EngineTools tools, std::uint32_t max_turns);
  loop::EngineResult<loop::AgentOutput> run_agent(loop::Agent& agent, const std::string& prompt);
  void report_cost(const model::Usage& usage);
  void complete_card() const;

  HelperContext& context_;
  const HelperTask task_;
  const std::string id_;
  const Path working_dir_;
  const Cancel cancel_;
  std::optional<Semaphore::Permit> slot_;
  HelperSteps steps_;
  std::uint64_t tokens_ = 0;
  std::uint32_t turns_ = 0;
  HelperOutcome outcome_;
};

}  // namespace zuvo::builtin
