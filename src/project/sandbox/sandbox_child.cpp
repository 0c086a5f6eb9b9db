/*
 * Starts a child with a bare environment and keeps its standard error flowing into a capture on a
 * reader task, which shares that capture with callers under a mutex.
 */
#include "project/sandbox/sandbox_child.h"

#include "project/sandbox/shell.h"

namespace zuvo::sandbox {
namespace {

// A descendant may hold the pipe open for good.
constexpr auto longest_wait_for_last_words = 250ms;

}  // namespace

Result<os::Process> sandbox_spawn(os::Command command) {
  // Has to happen here, on the application's PATH, since the child may be given none.
  command.program = program_resolve_path(command.program);
  if (!command.env) command.env.emplace();
  return os::Process::spawn(command);
}

Result<std::unique_ptr<SandboxChild>> SandboxChild::spawn(const os::Command& command,
                                                          std::size_t stderr_limit) {
  auto process = TRY(sandbox_spawn(command));
  return std::unique_ptr<SandboxChild>(new SandboxChild(std::move(process), stderr_limit));
}

SandboxChild::SandboxChild(os::Process process, std::size_t stderr_limit)
    : process_(std::move(process)), errors_(stderr_limit) {
  // Started last, when the members it uses exist. It holds `this`, so the object must stay where
  // it is on the heap.
  reader_.spawn([this] { drain_errors(); });
}

std::string SandboxChild::errors() {
  // Joined before locking, because the reader needs the mutex to store its last bytes.
  if (process_.try_wait()) reader_.join(Cancel().with_timeout(longest_wait_for_last_words));
  std::lock_guard lock(mutex_);
  return errors_.captured().text;
}

void SandboxChild::drain_errors() {
  char buffer[4096];
  // The end of the stream, an error and a stop all end the loop; the mutex is not held while
  // waiting.
  while (auto count = process_.errors.read(buffer, reader_.token()).value_or(0)) {
    std::lock_guard lock(mutex_);
    errors_.push_bytes({buffer, count});
  }
  std::lock_guard lock(mutex_);
  errors_.end_bytes();
}

}  // namespace zuvo::sandbox
