// The program of an outside engine, and where its runs keep their files.
#pragma once

#include <functional>

#include "agent/runs/engine_adapter.h"
#include "os/path.h"
#include "project/sandbox/session_process.h"

namespace zuvo::bridge {

struct EngineSettings {
  // Fails with a sentence for the user when there is no such file.
  Result<Path> installed_program(std::string_view engine_name) const;

  std::function<Path()> program;  // asked for each run, since an installation changes the answer
  Path runs_folder;
};

// The body of both adapters' `run`. By the time `driver` returns, it has ended the program and its servers.
runs::RunResult run_outside_engine(const pipeline::RunServices& services, const protocol::RunRequest& request,
                                   const pipeline::EventSink& events, const Cancel& cancel,
                                   const std::function<runs::RunResult(const runs::RunContext&)>& driver);

// The end of what the program wrote to its standard error, short enough for an error message.
std::string last_words(sandbox::SessionProcess& process);
// The same after a blank and in brackets. Empty when the program wrote nothing.
std::string last_words_in_brackets(sandbox::SessionProcess& process);

}  // namespace zuvo::bridge
