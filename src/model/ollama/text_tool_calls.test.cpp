/*
 * Pins down which texts become tool calls and which stay prose, and where the line between a
 * command and a path runs. Calls are flattened into one string per answer, so a single comparison
 * covers their names, arguments, number and order.
 */
#include "model/ollama/text_tool_calls.h"

namespace zuvo::model {
namespace {

// Just these two tools are on offer, which is why a write_file call in a case yields nothing. An
// answer without calls gives an empty string.
std::string calls_in(std::string_view answer) {
  std::string written;
  for (const auto& call : text_tool_calls_extract(answer, {"read_file", "run_command"})) {
    written += call.name + json::write(call.arguments);
  }
  return written;
}

// Always closes the fence; the case of an unclosed one is therefore written out by hand.
std::string fenced(const std::string& tag, const std::string& content) {
  return "```" + tag + "\n" + content + "\n```";
}

TEST(TextToolCalls, FindsEachFormAndNothingElse) {
  const std::string read_a = R"(read_file{"path":"a"})";
  // Each pair holds an answer and the flattened calls expected from it. Arguments appear as
  // compact JSON after the name, so a call without any reads run_command{}.
  const std::pair<std::string, std::string> cases[] = {
      {fenced("JSON", R"({"name": "read_file", "arguments": {"path": "a"}})"), read_a},
      {fenced("", R"([{"tool": "read_file", "input": {"path": "a"}}, 1, {"name": "run_command"}])"),
       read_a + "run_command{}"},
      {fenced("read_file", R"({"path": "a"})"), read_a},
      {fenced("read_file", "git log -5"), R"(run_command{"command":"git log -5"})"},
      {fenced("read_file", "cat a.txt"), ""},
      {fenced("python", R"({"name": "read_file"})"), ""},
      {fenced("json", R"({"name": "write_file"})"), ""},
      {fenced("json", R"({"name": 1, "tool": "read_file"})"), ""},
      {fenced("json", R"({"name": "run_command", "args": "echo [read_file path=a]"})"),
       R"(run_command"echo [read_file path=a]")"},
      {"```json\n[read_file path=a]", read_a},
      {R"([tool_call name="read_file"] so {"note": "}"} then)", R"(read_file{"note":"}"})"},
      {R"([tool_call name=read_file]{"name": "run_command"})", ""},
      {R"([tool_call name=read_file]{"name": "read_file", "args": {"command": " npm test"}})",
       R"(run_command{"command":"npm test"})"},
      {"[[run_command command='ls' x] [Note: read] [", R"(run_command{"command":"ls"})"},
      {"[read_file path=environment.txt]", R"(read_file{"path":"environment.txt"})"},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(calls_in(answer), expected) << answer;
}

TEST(TextToolCalls, TellsCommandsFromPaths) {
  // Covers each way to pass: a listed program in any case, a shell mark, and a program that may
  // stand alone, with or without a version.
  for (auto text : {"GIT status", "cat a | grep x", "tests/ --verbose", "env", "python3 -V",
                    "python3.11 -m pytest", "Python.exe x", "pythonw x", "envsubst VAR", "printenv HOME"}) {
    EXPECT_TRUE(text_looks_like_command(text)) << text;
  }
  // Near misses, such as names that merely begin like a program, and "ls -la", whose program is on
  // neither list.
  for (auto text : {"", "docs/guide", "a/b c", "git notes.md", "ls -la", "environment.txt", "environment",
                    "python_notes.txt", "python.txt", "envy.txt x"}) {
    EXPECT_FALSE(text_looks_like_command(text)) << text;
  }
}

}  // namespace
}  // namespace zuvo::model
