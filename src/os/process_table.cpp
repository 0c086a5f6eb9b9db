#include "os/process_table.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>

#include "base/text.h"
#include "base/time.h"
#include "os/folder.h"
#include "os/pipe.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

constexpr auto longest_wait_for_exit = 3s;
constexpr int most_freezing_rounds = 32;

struct ProcessFacts {
  int pid;
  int parent;
  int group;
  int session;
  std::int64_t start_ticks;  // since boot
};

enum class Exited { Skipped, Included };

// Nothing for a process that no longer runs, unless exited ones that wait to be reaped are included. The
// fields are those of proc(5), counted from the state.
std::optional<ProcessFacts> read_facts(int pid, Exited exited = Exited::Skipped) {
  auto line = read_bytes(fmt::format("/proc/{}/stat", pid)).value_or("");
  // The program's name stands before them in parentheses, and may itself hold any byte.
  auto halves = text::rsplit_once(line, ") ");
  if (!halves) return std::nullopt;
  auto fields = text::split(halves->second, " ");
  constexpr std::size_t state = 0, parent = 1, group = 2, session = 3, threads = 17, start = 19;
  if (fields.size() <= start) return std::nullopt;
  // A process whose first thread has exited reads as a zombie while its other threads go on.
  if (exited == Exited::Skipped && text::is_one_of(fields[state], {"Z", "X"}) &&
      text::is_one_of(fields[threads], {"0", "1"}))
    return std::nullopt;

  auto id = [&](std::size_t field) { return text::parse_number<int>(fields[field]).value_or(0); };
  return ProcessFacts{pid, id(parent), id(group), id(session),
                      text::parse_number<std::int64_t>(fields[start]).value_or(0)};
}

std::vector<ProcessFacts> other_processes() {
  std::vector<ProcessFacts> processes;
  for (const auto& entry : list_folder("/proc").value_or(std::vector<FolderEntry>())) {
    auto pid = text::parse_number<int>(entry.name);
    if (!pid || *pid == current_pid()) continue;
    if (auto facts = read_facts(*pid)) processes.push_back(*facts);
  }
  return processes;
}

std::int64_t boot_time_ms() {
  timespec uptime{};
  ::clock_gettime(CLOCK_BOOTTIME, &uptime);
  return unix_millis() - (uptime.tv_sec * 1000 + uptime.tv_nsec / 1'000'000);
}

// Stopped processes can neither fork nor orphan their children, so a search that finds nobody new is
// complete.
std::set<int> freeze_tree(int pid) {
  std::set<int> frozen;
  for (int round = 0; round < most_freezing_rounds; ++round) {
    auto known = frozen.size();
    for (int member : process_tree(pid)) {
      if (frozen.insert(member).second) ::kill(member, SIGSTOP);
    }
    if (frozen.size() == known) break;
  }
  return frozen;
}

std::optional<std::int64_t> start_time(int pid, Exited exited) {
  auto facts = read_facts(pid, exited);
  if (!facts) return std::nullopt;
  return boot_time_ms() + facts->start_ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

}  // namespace

int current_pid() {
  return ::getpid();
}

bool process_is_running(int pid) {
  return read_facts(pid).has_value();
}

std::optional<std::int64_t> process_start_time(int pid) {
  return start_time(pid, Exited::Skipped);
}

std::optional<std::int64_t> child_start_time(int pid) {
  return start_time(pid, Exited::Included);
}

std::vector<int> process_tree(int pid) {
  if (pid <= 1) return {};
  auto outside = other_processes();
  std::set<int> leaders{pid};
  auto belongs = [&](const ProcessFacts& process) {
    return process.pid == pid || leaders.contains(process.parent) || leaders.contains(process.group) ||
           leaders.contains(process.session);
  };

  std::vector<int> tree;
  auto move_into_tree = [&](const ProcessFacts& process) {
    if (!belongs(process)) return false;
    leaders.insert(process.pid);
    tree.push_back(process.pid);
    return true;
  };
  while (std::erase_if(outside, move_into_tree) > 0) continue;
  return tree;
}

void kill_process_tree(int pid) {
  if (pid <= 1 || pid == current_pid()) return;
  std::vector<int> killed;
  for (int member : freeze_tree(pid)) {
    if (::kill(member, SIGKILL) == 0) killed.push_back(member);
  }
  // This needs no /proc, so it works even when descriptors have run out.
  if (pid != ::getpgrp()) ::kill(-pid, SIGKILL);

  auto patience = Cancel().with_timeout(longest_wait_for_exit);
  for (int member : killed) {
    if (auto exit = open_exit_descriptor(member)) wait_until_readable(*exit, patience);
  }
}

std::vector<int> processes_with_environment_entry(std::string_view entry) {
  std::vector<int> found;
  for (const auto& process : other_processes()) {
    auto environment = read_bytes(fmt::format("/proc/{}/environ", process.pid)).value_or("");
    auto variables = text::split(environment, std::string_view("\0", 1));
    if (std::ranges::find(variables, entry) != variables.end()) found.push_back(process.pid);
  }
  return found;
}

Result<Descriptor> open_exit_descriptor(int pid) {
  return Descriptor(static_cast<int>(TRY(system_call([&] { return ::syscall(SYS_pidfd_open, pid, 0); }))));
}

}  // namespace zuvo::os
