// Links: git os search
#include "base/log.h"
#include "os/folder.h"
#include "os/run.h"
#include "project/git/status.h"
#include "project/search/workspace_search.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// A program that cannot start and one that exits with a failure both end the benchmark, so a quick
// failure is never timed as a fast run.
void run(const Path& folder, std::string program, std::vector<std::string> args) {
  auto ran = os::run({.program = program, .args = std::move(args), .cwd = folder});
  if (!ran || !ran->status.success()) fatal(program + " failed");
}

// 20,000 files of about 4 KB, one in a thousand of which holds the word.
Result<> make_project(const Path& root) {
  std::string filler;
  for (int line = 0; line < 80; ++line)
    filler += fmt::format("  const value{0} = compute(input, options[{0}]);\n", line);
  for (int file = 0; file < 20'000; ++file) {
    auto folder = root / fmt::format("package{}/module{}", file / 1000, file / 20);
    TRY(os::create_folders(folder));
    // The word lands in files 0, 1000, up to 19000, one in each package: the 20 matches that
    // compare_search insists on.
    TRY(os::write_file(folder / fmt::format("{}.ts", file), file % 1000 == 0 ? filler + "Quokka\n" : filler));
  }
  return {};
}

// The files hold "Quokka" and the query is "quokka", so a total of 20 also proves that case was
// ignored, as -i makes rg do.
void compare_search(const Path& root) {
  auto search = [&] {
    auto found = search::workspace_search_run(root, {.query = "quokka"});
    if (!found || found->total_matches != 20) fatal("the search went wrong");
  };
  bench::compare("search 20,000 files / rg", 1.5, search,
                 [&] { run(root, "rg", {"--hidden", "-i", "-n", "quokka", "."}); });
}

// Creates the repository and commits all files, so both sides report on a clean tree. It must run
// after compare_search: rg is given --hidden there and would otherwise search the .git folder too.
void compare_status(const Path& root) {
  run(root, "git", {"init", "-q"});
  run(root, "git", {"add", "-A"});
  // The identity is given on the command line, so the commit works on a machine where git has no
  // user configured.
  run(root, "git", {"-c", "user.name=B", "-c", "user.email=b@example.com", "commit", "-q", "-m", "All"});
  auto plain = [&] { run(root, "git", {"status", "--porcelain=v1", "-z", "--branch", "-uall"}); };
  auto ours = [&](git::Trust trust) {
    // `trust` is a parameter and gone once the outer lambda returns, so it is copied; `root`
    // outlives both comparisons.
    return [&root, trust] {
      if (!git::status({root, trust, {}})) fatal("status failed");
    };
  };
  // Each compare times git afresh in turns with our side, so the second row does not lean on
  // timings from the first.
  bench::compare("status of 20,000 files / git status", 1.2, ours(git::Trust::Trusted), plain, 15);
  bench::compare("the same, untrusted / git status", 1.2, ours(git::Trust::Untrusted), plain, 15);
}

}  // namespace

int main() {
  auto scratch = os::TemporaryFolder::create("zuvo-workspace");
  if (!scratch || !make_project(scratch->path())) fatal("could not make the project");
  compare_search(scratch->path());
  compare_status(scratch->path());
}
