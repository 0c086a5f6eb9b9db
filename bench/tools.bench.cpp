// Links: tools
#include "agent/tools/core_tools.h"
#include "agent/tools/files/change_file.h"
#include "agent/tools/search/workspace_walk.h"
#include "base/log.h"
#include "os/folder.h"
#include "os/run.h"
#include "ratio.h"

using namespace zuvo;

namespace {

std::string source_text(int seed, int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line)
    text += fmt::format("  const auto value_{0} = compute_total(items[{1}], options.limit); // step {0}\n",
                        line, seed * 31 + line);
  return text;
}

// 50,000 files of 4 KB, one in a hundred with the word to find.
Result<> make_tree(const Path& root) {
  for (int file = 0; file < 50'000; ++file) {
    // Integer division puts 20 files in a module and 50 modules in a package: file 1234 goes to
    // package1/module61.
    auto folder = root / fmt::format("package{}/module{}", file / 1000, file / 20);
    TRY(os::create_folders(folder));
    // Files 0, 100, 200 and so on get the extra line, which makes 500 matches in the whole tree.
    TRY(os::write_file(folder / fmt::format("file{}.cpp", file),
                       source_text(file, 50) + (file % 100 == 0 ? "void retry_handler_7();\n" : "")));
  }
  return {};
}

}  // namespace

int main() {
  auto scratch = os::TemporaryFolder::create("zuvo-tools");
  if (!scratch || !make_tree(scratch->path())) fatal("could not make the tree");
  sandbox::PathGuard guard{scratch->path()};
  auto set = tools::tools_core_set(std::make_shared<tools::ToolServices>());

  auto tool = [&](std::string_view name, json::Object arguments) {
    // The name and arguments are copied because the returned lambda outlives this call; the set
    // and the guard live in main until the end and are taken by reference.
    return [&, name, arguments] { bench::keep(set.find(name)->execute({arguments, &guard}).value()); };
  };
  auto program = [&](std::string name, std::vector<std::string> arguments) {
    return [&, name, arguments] {
      // value() looks only at whether the program could be run, not at its exit status. That
      // matters for git diff, which exits with 1 when the files differ, as they do here.
      bench::keep(os::run({.program = name, .args = arguments, .cwd = guard.root}).value());
    };
  };
  // Gives rg as many threads as our own search uses, so that the ratio compares the work and not
  // the number of threads.
  auto threads = fmt::format("-j{}", tools::search_thread_count());

  bench::compare("grep 50,000 files for a literal / rg", 1.25,
                 tool("grep", json::object({{"pattern", "retry_handler"}})),
                 program("rg", {threads, "-n", "retry_handler", "."}));
  bench::compare("grep, ignoring case / rg -i", 1.25,
                 tool("grep", json::object({{"pattern", "Retry_Handler"}, {"case_insensitive", true}})),
                 program("rg", {threads, "-ni", "Retry_Handler", "."}));
  bench::compare("grep for a pattern with a literal in it / rg", 1.25,
                 tool("grep", json::object({{"pattern", R"(\w+_handler_\d+)"}})),
                 program("rg", {threads, "-n", R"(\w+_handler_\d+)", "."}));
  bench::compare("glob 50,000 files / rg --files", 1.25,
                 tool("glob", json::object({{"pattern", "**/*.cpp"}})), program("rg", {threads, "--files"}));

  // No line is common to the two texts: the value number fixes the position, and at the same
  // position the index differs. The diff has to replace all 20,000 lines.
  auto before = source_text(1, 20'000);
  auto after = source_text(2, 20'000);
  if (!os::write_file(guard.root / "before", before) || !os::write_file(guard.root / "after", after))
    fatal("could not write the texts");
  // Our side starts from the texts in memory, while git's time includes starting a process and
  // reading both files.
  bench::compare(
      "diff of a rewritten 20,000-line file / git diff --no-index", 1,
      [&] { bench::keep(tools::file_change_result(before, after, "file")); },
      program("git", {"diff", "--no-index", "before", "after"}));
}
