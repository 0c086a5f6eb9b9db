// Links: terminal
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "project/sandbox/process_run.h"
#include "project/terminal/pty_manager.h"
#include "ratio.h"

using namespace zuvo;

namespace {

constexpr std::size_t mebibyte = 1024 * 1024;
constexpr int terminal_runs = 9;
const sandbox::ProcessRunOptions run_options{.timeout = 600s, .output_limit = 2 * mebibyte};

void measure_capture() {
  auto before = bench::peak_mebibytes();
  bench::keep(
      sandbox::sandbox_process_output(sandbox::shell_command("yes | head -c 1G"), run_options, {}).value());
  bench::report_at_most("peak memory added by capturing 1 GiB", bench::peak_mebibytes() - before, 32, " MiB");
}

void spawn_bare() {
  char program[] = "/bin/true";
  char* arguments[] = {program, nullptr};
  pid_t pid = 0;
  ::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ);
  ::waitpid(pid, nullptr, 0);
}

void measure_start() {
  auto run = [] {
    bench::keep(sandbox::sandbox_process_output({.program = "true"}, run_options, {}).value());
  };
  bench::compare("run `true` / posix_spawn and wait", 2, run, spawn_bare, 300);
}

void read_bare(const sandbox::ShellSpec& shell) {
  auto terminal = os::PseudoTerminal::open({}).value();
  auto process = terminal.spawn({.program = shell.path, .args = shell.args}).value();
  Cancel never;
  char buffer[32 * 1024];
  while (terminal.stream().read(buffer, never).value() > 0) continue;
}

// Gives the share of the output that arrived: all of it, unless the viewer held up delivery.
double view(const sandbox::ShellSpec& shell) {
  terminal::PtyManager manager;
  terminal::PtyViewer viewer;
  auto session = manager.create({.shell = shell, .env = os::current_environment()}, &viewer).value();
  std::size_t arrived = 0;
  while (auto frame = viewer.next({})) {
    if (auto* data = std::get_if<protocol::DataFrame>(&*frame)) arrived += data->bytes.size();
  }
  return static_cast<double>(arrived) / static_cast<double>(session->output().read({}, 0).end);
}

void measure_terminal() {
  auto shell =
      sandbox::pty_shell_command("/bin/sh", "yes 'a line of the length that a build prints' | head -c 32M")
          .value();
  // How fast a terminal's output flows varies by up to a factor of two from one run to the next, even pinned
  // to one processor, so both take many turns in alternation; the least share that arrived counts.
  double share = 1;
  auto shortest = bench::shortest_in_turns([&] { share = std::min(share, view(shell)); },
                                           [&] { read_bare(shell); }, terminal_runs);
  double speed = shortest.yardstick / shortest.ours;
  bench::report_at_least("terminal read with a viewer / bare read loop", speed, 0.7);
  bench::report_at_least("bytes reaching the viewer / bare read loop", share * speed, 0.9);
}

}  // namespace

int main() {
  measure_capture();
  measure_start();
  measure_terminal();
}
