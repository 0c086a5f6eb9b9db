#include "agent/engines/bridge/engine_program.h"

#include "base/text.h"
#include "os/file_info.h"

namespace zuvo::bridge {

Result<Path> EngineSettings::installed_program(std::string_view engine_name) const {
  if (auto path = program(); os::is_file(path)) return path;
  return fail("{} isn't installed yet. Set it up from Settings, or switch the coding engine to Tarq.",
              engine_name);
}

runs::RunResult run_outside_engine(const pipeline::RunServices& services, const protocol::RunRequest& request,
                                   const pipeline::EventSink& events, const Cancel& cancel,
                                   const std::function<runs::RunResult(const runs::RunContext&)>& driver) {
  return runs::engine_run_entry(services, request, events, cancel, [&](const auto& run) -> runs::RunResult {
    auto result = driver(run);
    // A cancel breaks whatever step it meets, and that is no failure to report.
    if (!result && cancel.cancelled()) return fail(protocol::AgentError::cancelled());
    // Sent only now that the tool bridge is gone, so that no event of a late call can follow it.
    if (result) events.send(protocol::RunComplete{request.run_id, "stop"});
    return result;
  });
}

std::string last_words(sandbox::SessionProcess& process) {
  return text::truncate_chars(text::trim(process.stderr_tail()), 400);
}

std::string last_words_in_brackets(sandbox::SessionProcess& process) {
  auto words = last_words(process);
  return words.empty() ? words : fmt::format(" ({})", words);
}

}  // namespace zuvo::bridge
