#include "agent/engines/bridge/engine_program.h"

#include "base/text.h"
#include "os/file_info.h"

namespace zuvo::bridge {

Result<Path> EngineSettings::installed_program(std::string_view engine_name) const {
  if (auto path = program(); os::is_file(path)) return path;
  return fail("{} isn't installed yet. Set it up from Settings, or switch the coding engine to Tarq.", engine_name);
}

std::string last_words(sandbox::SessionProcess& process) {
  return text::truncate_chars(text::trim(process.stderr_tail()), 400);
}

std::string last_words_in_brackets(sandbox::SessionProcess& process) {
  auto words = last_words(process);
  return words.empty() ? words : fmt::format(" ({})", words);
}

}  // namespace zuvo::bridge
