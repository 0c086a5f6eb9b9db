/*
 * Runs a child and two reader tasks: one queues its output lines for read_line, the other keeps
 * the latest lines of standard error. Writers take turns under a fair lock, and tokens double as
 * signals that input was closed or that standard error has ended.
 */
#include "project/sandbox/session_process.h"

#include <cerrno>

#include "base/text.h"

namespace zuvo::sandbox {
namespace {

// When this many wait, the reader stops reading, the pipe fills and the child has to pause.
constexpr std::size_t waiting_lines = 256;
constexpr std::size_t kept_stderr_lines = 40;
constexpr auto closing_grace = 1500ms;
constexpr auto longest_wait_for_last_words = 250ms;

}  // namespace

Result<std::unique_ptr<SessionProcess>> SessionProcess::spawn(os::Command command) {
  if (!command.env) command.env.emplace();
  auto process = TRY(os::Process::spawn(command));
  return std::unique_ptr<SessionProcess>(new SessionProcess(std::move(process)));
}

SessionProcess::SessionProcess(os::Process process) : process_(std::move(process)), lines_(waiting_lines) {
  readers_.spawn([this] { pump_stdout(); });
  readers_.spawn([this] { pump_stderr(); });
}

SessionProcess::~SessionProcess() {
  // Comes before the members go, so that the readers find their pipes ended when they are stopped.
  process_.kill_tree();
}

Result<> SessionProcess::write_line(std::string_view text, const Cancel& cancel) {
  auto turn = stdin_lock_.acquire(cancel);
  if (!turn) return fail(os::interruption(cancel));
  // Checked after the turn is taken, as input may have been closed while this writer queued.
  if (stdin_closed_.cancelled()) return fail(Error{"stdin closed", EPIPE});

  // A token of its own, so that closing input stops this write without cancelling the caller's
  // token.
  auto writing = cancel.child();
  auto end_with_stdin = stdin_closed_.on_cancel([writing] { writing.cancel(); });
  return process_.input.write(fmt::format("{}\n", text), writing);
}

void SessionProcess::close_stdin() {
  // Must come first: a stuck writer holds the lock and lets go only when cancelled. The pipe is
  // then closed with no write in progress.
  stdin_closed_.cancel();
  auto turn = stdin_lock_.acquire({});
  process_.input.close();
}

std::string SessionProcess::stderr_tail() {
  // Whoever asks has usually just seen the output end, and the reason may still be in the other pipe.
  if (lines_.closed() || process_.try_wait()) stderr_ended_.sleep_for(longest_wait_for_last_words);
  std::lock_guard lock(tail_mutex_);
  return text::join(stderr_tail_, "\n");
}

void SessionProcess::close() {
  if (!process_.wait(Cancel().with_timeout(closing_grace))) process_.kill_tree();
}

void SessionProcess::pump_stdout() {
  os::LineReader reader(process_.output);
  while (auto line = reader.next(readers_.token())) {
    if (!lines_.send(*std::move(line), readers_.token())) break;
  }
  // Lines already queued can still be read after this.
  lines_.close();
}

void SessionProcess::pump_stderr() {
  os::LineReader reader(process_.errors);
  while (auto line = reader.next(readers_.token())) {
    std::lock_guard lock(tail_mutex_);
    // The forty-first line pushes out the first.
    if (stderr_tail_.size() == kept_stderr_lines) stderr_tail_.pop_front();
    stderr_tail_.push_back(*std::move(line));
  }
  stderr_ended_.cancel();
}

}  // namespace zuvo::sandbox
