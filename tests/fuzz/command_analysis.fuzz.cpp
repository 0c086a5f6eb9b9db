// Command lines are only analysed here, never run.
#include "project/sandbox/command_analysis.h"

#include "base/utf8.h"
#include "fuzz/fuzzer.h"

namespace zuvo {

void fuzz(std::string_view bytes) {
  // Invalid bytes are replaced first, so any invalid text in a result comes from the analysis
  // itself.
  auto line = utf8::lossy(bytes);
  sandbox::command_has_destructive_rm(line);
  sandbox::command_has_rm_recursive_force(line);
  if (auto parsed = sandbox::command_parse(line)) {
    REQUIRE(utf8::is_valid(parsed->program));
    for (const auto& argument : parsed->args) REQUIRE(utf8::is_valid(argument));
  } else {
    REQUIRE(utf8::is_valid(parsed.error().message));
  }
  // Whatever follows, even a line that parses well alone, the sudo prefix must get it refused.
  REQUIRE(!sandbox::command_parse("sudo " + line));
}

}  // namespace zuvo
