#include "os/child_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "base/log.h"
#include "base/text.h"
#include "base/time.h"
#include "os/folder.h"
#include "os/process_table.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

// Below a second in practice: both times are read from the system, a moment apart.
constexpr std::int64_t start_time_tolerance_ms = 10'000;
// After this many lines, the file is written anew with the children that still run.
constexpr std::size_t most_lines = 4096;

std::atomic<ChildWatch*> installed = nullptr;

// "started <pid> <ms>" and "reaped <pid>", one a line, as the children come and go.
std::map<int, std::int64_t> read_running(const Path& file) {
  std::map<int, std::int64_t> running;
  for (auto line : text::lines(read_text(file).value_or(""))) {
    auto fields = text::split(line, " ");
    auto pid = fields.size() >= 2 ? text::parse_number<int>(fields[1]) : std::nullopt;
    if (!pid) continue;
    if (fields[0] == "reaped") running.erase(*pid);
    auto started_at = fields.size() == 3 ? text::parse_number<std::int64_t>(fields[2]) : std::nullopt;
    if (fields[0] == "started" && started_at) running[*pid] = *started_at;
  }
  return running;
}

bool is_same_start(std::int64_t observed, std::int64_t recorded) {
  return std::abs(observed - recorded) <= start_time_tolerance_ms;
}

// A launch's file is named for its process, which may be another instance that still runs.
bool is_of_a_running_launch(std::string_view name) {
  auto halves = text::split_once(name, "-");
  auto pid = halves ? text::parse_number<int>(halves->first) : std::nullopt;
  auto started_at = halves ? text::parse_number<std::int64_t>(halves->second) : std::nullopt;
  if (!pid || !started_at) return false;
  auto now_started = process_start_time(*pid);
  return now_started && is_same_start(*now_started, *started_at);
}

std::string lines_for(const std::map<int, std::int64_t>& running) {
  std::string lines;
  for (const auto& [pid, started_at] : running) lines += fmt::format("started {} {}\n", pid, started_at);
  return lines;
}

// Waits, with nothing of this process's but the reading end, until the last writer is gone.
[[noreturn]] void watch(int reading_end, const Path& file) {
  ::setsid();
  ::dup2(reading_end, STDERR_FILENO + 1);
  ::close_range(STDERR_FILENO + 2, ~0U, 0);
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
  for (char byte;;) {
    auto got = ::read(STDERR_FILENO + 1, &byte, 1);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  end_listed_children(file);
  ::_exit(0);
}

}  // namespace

Result<std::shared_ptr<ChildWatch>> ChildWatch::install(const Path& folder) {
  TRY(create_folders(folder, Access::Private));
  for (const auto& entry : list_folder(folder).value_or(std::vector<FolderEntry>())) {
    if (is_of_a_running_launch(entry.name)) continue;
    auto report = end_listed_children(folder / entry.name);
    if (report.ended > 0)
      log_line("ended {} process tree(s) that a previous run had left running", report.ended);
  }
  auto file = folder / fmt::format("{}-{}", current_pid(), process_start_time(current_pid()).value_or(0));
  auto log = TRY(File::append(file, Access::Private));

  int ends[2];
  TRY(system_action([&] { return ::pipe2(ends, O_CLOEXEC); }));
  Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  auto watchdog = TRY(system_call([] { return ::fork(); }));
  if (watchdog == 0) watch(reading.get(), file);
  // The writing end stays open, unnoticed, until this process ends.
  writing.release();

  std::shared_ptr<ChildWatch> made(new ChildWatch(std::move(file), std::move(log)));
  installed = made.get();
  return made;
}

ChildWatch::~ChildWatch() {
  ChildWatch* self = this;
  installed.compare_exchange_strong(self, nullptr);
}

void ChildWatch::started(int pid) {
  // A child may have ended already, as a shell that starts `server &` does, and its jobs are still to be
  // ended with it. Its start time can only be missing when /proc cannot be read, and it started a moment ago.
  if (auto* watch = installed.load()) watch->note(pid, child_start_time(pid).value_or(unix_millis()));
}

void ChildWatch::reaped(int pid) {
  if (auto* watch = installed.load()) watch->note(pid, std::nullopt);
}

void ChildWatch::note(int pid, std::optional<std::int64_t> started_at) {
  std::lock_guard lock(mutex_);
  if (started_at) {
    running_[pid] = *started_at;
  } else if (running_.erase(pid) == 0) {
    return;
  }
  if (++lines_ > most_lines) {
    lines_ = running_.size();
    // Renamed over the old file, so a kill at any moment leaves one or the other.
    if (replace_file(file_, lines_for(running_), Access::Private)) {
      if (auto reopened = File::append(file_, Access::Private)) log_ = *std::move(reopened);
    }
    return;
  }
  std::ignore = log_.write(started_at ? fmt::format("started {} {}\n", pid, *started_at)
                                      : fmt::format("reaped {}\n", pid));
}

ChildSweep end_listed_children(const Path& file) {
  ChildSweep sweep;
  for (const auto& [pid, started_at] : read_running(file)) {
    auto now_started = process_start_time(pid);
    if (now_started && !is_same_start(*now_started, started_at)) {
      ++sweep.reused;
      continue;
    }
    // A child that has ended unreaped, as a shell does when the death of this process hangs up its terminal,
    // may leave jobs in its session and group; its id stays taken while they run, so they are its own.
    kill_process_tree(pid);
    if (now_started) ++sweep.ended;
  }
  std::ignore = remove_file(file);
  return sweep;
}

}  // namespace zuvo::os
