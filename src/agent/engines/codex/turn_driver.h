// Carries one run on an app-server that has just been started: one thread, with one turn.
#pragma once

#include "agent/engines/codex/prompt.h"
#include "agent/engines/codex/server_requests.h"

namespace zuvo::codex {

class TurnDriver {
 public:
  TurnDriver(const runs::RunContext& run, sandbox::SessionProcess& server, const Prompts& prompts,
             const ServerRequests& requests, Path working_folder)
      : run_(run),
        server_(server),
        prompts_(prompts),
        requests_(requests),
        working_folder_(std::move(working_folder)) {}

  runs::RunResult drive();

 private:
  Result<> shake_hands();
  Result<> open_thread();
  Result<> start_turn();
  runs::RunResult follow_turn();

  // Says which step failed, and what the server wrote to its standard error.
  template <class T>
  Result<T> as_step(std::string_view step, Result<T> result);

  const runs::RunContext& run_;
  sandbox::SessionProcess& server_;
  const Prompts& prompts_;
  const ServerRequests& requests_;
  const Path working_folder_;
  CodexClient client_{server_};
  std::string thread_id_;
  std::string turn_id_;
};

}  // namespace zuvo::codex
