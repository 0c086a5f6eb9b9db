#include "model/ollama/command_redirect.h"

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"

namespace zuvo::model {
namespace {

constexpr std::string_view file_endings[] = {".rs", ".ts", ".js", ".tsx", ".json", ".md", ".html", ".css"};
constexpr std::string_view shell_marks[] = {"--", "|", ">", "&&"};
constexpr std::string_view programs_with_arguments[] = {
    "node ",   "npm ", "pnpm ", "yarn ", "npx ",   "pip ",   "ruby ", "go ",  "rustc ",  "cargo ",
    "docker ", "git ", "find ", "echo ", "which ", "uname ", "java ", "mvn ", "gradle ",
};
// A first word that names one of these programs, with or without arguments after it. It must be the whole
// name, versions included, so that a file such as environment.txt is never run.
constexpr std::string_view programs_that_run_alone = R"(^(python[0-9.]*w?(\.exe)?|env|envsubst|printenv)$)";

std::optional<std::string_view> command_in(json::View arguments) {
  if (auto command = arguments["command"].text()) return text::trim(*command);
  auto path = text::trim((arguments.object() ? arguments["path"] : arguments).text().value_or(""));
  return text_looks_like_command(path) ? std::optional(path) : std::nullopt;
}

}  // namespace

TextToolCall text_tool_call_redirect(TextToolCall call) {
  auto command = call.name == "read_file" ? command_in(call.arguments) : std::nullopt;
  if (!command) return call;
  return {"run_command", json::object({{"command", *command}})};
}

bool text_looks_like_command(std::string_view text) {
  if (text.contains('/') && !text::contains_any(text, {" ", "--"})) return false;
  if (std::ranges::any_of(file_endings, [&](auto ending) { return text.ends_with(ending); })) return false;
  if (text::contains_any(text, shell_marks)) return true;
  static const Regex program_alone(programs_that_run_alone);
  auto lower = text::ascii_lower(text);
  auto words = text::split_whitespace(lower);
  return text::starts_with_any(lower, programs_with_arguments) ||
         (!words.empty() && program_alone.matches(words.front()));
}

}  // namespace zuvo::model
