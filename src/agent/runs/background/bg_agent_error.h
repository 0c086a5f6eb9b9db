// Why the manager refused something. The commands hand both members on to the interface.
#pragma once

#include <string>

#include "protocol/bg_agent.h"

namespace zuvo::runs {

struct BgAgentError {
  static BgAgentError project_not_trusted();
  static BgAgentError no_project();
  static BgAgentError nested_agent();
  static BgAgentError too_many_from_run(std::size_t count);
  static BgAgentError not_found();
  static BgAgentError wrong_state(protocol::BgAgentState state);
  static BgAgentError storage(const Error& cause);

  bool operator==(const BgAgentError&) const = default;

  std::string code;
  std::string message;
};

}  // namespace zuvo::runs
