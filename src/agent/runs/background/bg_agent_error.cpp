/*
 * Builds the refusals with which the manager answers a call it will not carry out. A factory pairs
 * a short fixed code with a message, and the message has to make sense alone: bg_agent_start()
 * passes on only that and drops the code. Two messages are filled in from what the manager found,
 * and storage() takes over the text of the store's own error.
 */
#include "agent/runs/background/bg_agent_error.h"

namespace zuvo::runs {
namespace {

// The words must fit after "This agent is": a second stop of a Cancelled agent reads "This agent
// is stopped, which does not allow that."
std::string_view label_of(protocol::BgAgentState state) {
  using enum protocol::BgAgentState;
  switch (state) {
    case AwaitingApproval:
      return "waiting for approval";
    case AwaitingInput:
      return "waiting for an answer";
    case LimitReached:
      return "stopped at its limit";
    case Cancelled:
      return "stopped";
    default:
      return json::name_of(state);
  }
}

}  // namespace

BgAgentError BgAgentError::project_not_trusted() {
  return {"project_not_trusted",
          "Trust this project first: a background agent is not started in a folder you have not trusted."};
}

BgAgentError BgAgentError::no_project() {
  return {"no_project", "Open a project first: a background agent needs a folder to work in."};
}

BgAgentError BgAgentError::nested_agent() {
  return {"nested_agent", "A background agent cannot start another background agent."};
}

BgAgentError BgAgentError::too_many_from_run(std::size_t count) {
  return {"too_many_from_run",
          fmt::format("This run has already started {} background agents, which is the most it may.", count)};
}

BgAgentError BgAgentError::not_found() {
  return {"not_found", "No such background agent."};
}

BgAgentError BgAgentError::wrong_state(protocol::BgAgentState state) {
  return {"wrong_state", fmt::format("This agent is {}, which does not allow that.", label_of(state))};
}

BgAgentError BgAgentError::storage(const Error& cause) {
  return {"storage", cause.message};
}

}  // namespace zuvo::runs
