#include "agent/tools/commands/run_tests.h"

#include <algorithm>

#include "agent/tools/commands/run_command.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

constexpr Duration time_limit = 120s;

bool has_test_script(std::string_view manifest) {
  json::Value package = json::parse(manifest).value_or(nullptr);
  auto script = json::View(package)["scripts"]["test"].text_or();
  return !text::is_blank(script) && !script.contains("no test specified");
}

bool has_test_target(std::string_view makefile) {
  return std::ranges::any_of(text::lines(makefile), [](std::string_view line) {
    return text::starts_with_any(line, {"test:", "test :"});
  });
}

struct Detection {
  std::string_view file;
  std::string_view command;
  bool (*holds)(std::string_view content) = nullptr;  // null: the file is enough
  std::string_view other_name;
};

// The first that holds decides.
constexpr Detection detections[] = {
    {"package.json", "npm test", has_test_script},
    {"Cargo.toml", "cargo test"},
    {"pyproject.toml", "pytest"},
    {"pytest.ini", "pytest"},
    {"setup.cfg", "pytest"},
    {"Makefile", "make test", has_test_target, "makefile"},
};

std::optional<std::string> workspace_read_text(const sandbox::PathGuard& guard, std::string_view name) {
  auto file = guard.open(name);
  if (!file) return std::nullopt;
  auto text = file->read_all();
  return text && utf8::is_valid(*text) ? std::optional(*std::move(text)) : std::nullopt;
}

bool applies(const Detection& detection, const sandbox::PathGuard& guard) {
  auto content = workspace_read_text(guard, detection.file);
  if (!content && !detection.other_name.empty()) content = workspace_read_text(guard, detection.other_name);
  return content && (detection.holds == nullptr || detection.holds(*content));
}

json::Value nothing_detected() {
  std::vector<std::string_view> checked;
  for (const auto& detection : detections) checked.push_back(detection.file);
  return json::object({{"checked", checked},
                       {"error",
                        "No test command detected. Checked for a package.json \"test\" script, Cargo.toml, a "
                        "Python test config, and a Makefile \"test\" target — none were found."}});
}

}  // namespace

ToolResult run_tests(const ToolCall& call, sandbox::ApprovedCommands& approved) {
  const auto* guard = TRY(call.workspace());
  const auto* found = std::ranges::find_if(
      detections, [&](const Detection& detection) { return applies(detection, *guard); });
  if (found == std::end(detections)) return nothing_detected();

  auto command = TRY(run_command_build(found->command, *guard, approved));
  auto result =
      TRY(run_to_end(command, {call.command_limit.value_or(time_limit), command_output_limit}, call.cancel));
  bool passed = json::View(result)["exit_code"].i64() == 0;
  result["passed"] = passed;
  result["command"] = found->command;
  return result;
}

}  // namespace zuvo::tools
