/*
 * Starts a shell and runs three threads for it: one reads the terminal into `output_`, one awaits
 * the shell's end, one delivers output to viewers. `await_exit` and `stop` both lead to
 * `record_exit`, which takes effect once and finally cancels `ended_`, releasing `wait` and
 * blocked writes. `mutex_` guards `info_`, `terminal_` and `shell_`; `write` and `stop` copy the
 * shared pointer under it and let go before they block.
 */
#include "project/terminal/pty_session.h"

#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"

namespace zuvo::terminal {
namespace {

constexpr std::size_t scrollback_capacity = 4 * 1024 * 1024;
constexpr std::size_t pending_limit = 512 * 1024;
constexpr std::size_t read_size = 32 * 1024;

// A background job may keep the terminal open long after its shell has gone.
constexpr auto longest_wait_for_last_output = 500ms;
constexpr auto longest_wait_after_second_kill = 2s;

bool is_empty(os::TerminalSize size) {
  return size.cols == 0 || size.rows == 0;
}

std::string display_name(const PtySpawnSpec& spec) {
  if (spec.title && !text::is_blank(*spec.title)) return *spec.title;
  auto stem = spec.shell.path.stem();
  return stem.empty() ? "shell" : utf8::lossy(stem.native());
}

protocol::PtySessionInfo describe(const std::string& id, const PtySpawnSpec& spec, int pid) {
  auto now = unix_millis();
  return {.terminal_id = id,
          .workspace_id = spec.workspace_id,
          .title = display_name(spec),
          .cwd = spec.cwd,
          .shell = utf8::lossy(spec.shell.path.native()),
          .cols = spec.size.cols,
          .rows = spec.size.rows,
          .pid = pid,
          .status = protocol::PtyRunning{},
          .created_at = now,
          .degraded = spec.shell.notice,
          .owner = spec.owner ? protocol::PtySessionOwner(protocol::AgentOwner{*spec.owner})
                              : protocol::UserOwner{},
          .label = display_name(spec),
          .command = spec.command,
          .started_at = now};
}

}  // namespace

PtyResult<std::shared_ptr<PtySession>> PtySession::start(const PtySpawnSpec& spec,
                                                         std::shared_ptr<TerminalRegistry> registry,
                                                         const PtyViewer* viewer) {
  if (is_empty(spec.size)) return fail(PtyError::invalid_size());
  auto terminal = TRY(map_error(os::PseudoTerminal::open(spec.size), PtyError::backend));
  auto id = uuid_v7();
  os::Command command{.program = spec.shell.path, .args = spec.shell.args, .env = spec.env, .cwd = spec.cwd};
  command.env->insert_or_assign(std::string(session_variable), id);

  // Noted before the shell exists, so that a crash in between still leaves a trace for the next start.
  if (registry) registry->insert({id, spec.workspace_id, 0, 0, unix_millis()});
  auto shell = terminal.spawn(command);
  if (!shell) {
    if (registry) registry->remove(id);
    return fail(PtyError::backend(shell.error()));
  }

  // From here on the session owns the shell: if a thread cannot be started, its destructor ends
  // the shell and clears the registry entry.
  std::shared_ptr<PtySession> session(
      new PtySession(id, spec, std::move(terminal), *std::move(shell), std::move(registry)));
  // Until the reader thread runs the scrollback is empty, so the viewer misses nothing and the
  // returned slice can be ignored.
  if (viewer) session->attach(*viewer);
  TRY(session->start_threads());
  return session;
}

// Members are initialised in the order the class declares them: `id_` is set before `describe`
// reads it, and the pid is taken before `shell` is moved from.
PtySession::PtySession(std::string id, const PtySpawnSpec& spec, os::PseudoTerminal terminal,
                       os::Process shell, std::shared_ptr<TerminalRegistry> registry)
    : id_(std::move(id)),
      registry_(std::move(registry)),
      output_(scrollback_capacity, pending_limit),
      info_(describe(id_, spec, shell.pid())),
      terminal_(std::make_shared<os::PseudoTerminal>(std::move(terminal))),
      shell_(std::make_shared<os::Process>(std::move(shell))) {
  if (registry_) registry_->insert({id_, info_.workspace_id, *info_.pid, *info_.pid, info_.created_at});
}

// `threads_` is declared last and so destroyed first, while the members that its threads use still
// exist.
PtySession::~PtySession() {
  stop({});
}

PtyResult<> PtySession::start_threads() {
  // The threads hold their own pointers, since `stop` and `record_exit` reset the members while
  // these may still be in use.
  TRY(map_error(threads_.try_spawn([this, terminal = terminal_] { read_output(*terminal); }), PtyError::io));
  TRY(map_error(threads_.try_spawn([this, shell = shell_] { await_exit(*shell); }), PtyError::io));
  return map_error(threads_.try_spawn([this] { output_.deliver(threads_.token()); }), PtyError::io);
}

protocol::PtySessionInfo PtySession::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

PtyResult<> PtySession::write(std::string_view bytes, const Cancel& cancel) {
  std::unique_lock lock(mutex_);
  // `stop` records the end before it resets `terminal_`, so the pointer is not null while the
  // status is running.
  if (!is_running(info_.status)) return fail(PtyError::read_only());
  auto terminal = terminal_;
  lock.unlock();

  auto writing = cancel.child();
  auto end_with_shell = ended_.on_cancel([writing] { writing.cancel(); });
  auto turn = input_lock_.acquire(writing);
  if (turn) output_.expect_answer();
  // Viewers skip what they lag behind before the key is written, so that what the key causes comes
  // after the mark.
  if (turn && terminal->interrupts(bytes)) output_.interrupt();
  auto written = turn ? terminal->stream().write(bytes, writing) : fail(os::interruption(writing));
  if (!written && ended_.cancelled()) return fail(PtyError::read_only());
  return map_error(std::move(written), PtyError::io);
}

PtyResult<> PtySession::resize(os::TerminalSize size) {
  if (is_empty(size)) return fail(PtyError::invalid_size());
  std::lock_guard lock(mutex_);
  if (terminal_) TRY(map_error(terminal_->resize(size), PtyError::backend));
  info_.cols = size.cols;
  info_.rows = size.rows;
  return {};
}

bool PtySession::wait(const Cancel& cancel) const {
  auto waiting = cancel.child();
  auto end_with_shell = ended_.on_cancel([waiting] { waiting.cancel(); });
  waiting.wait();
  return ended_.cancelled();
}

void PtySession::stop(Duration grace) {
  std::unique_lock lock(mutex_);
  auto shell = shell_;
  lock.unlock();
  // A shell that has ended is not signalled: its group may still hold jobs it left behind. It is reaped only
  // when the session lets go of it, so its end is seen here before the thread that awaits it wakes.
  auto shell_end = shell ? shell->try_wait() : std::nullopt;
  if (shell && !shell_end) end_shell(*shell, grace);
  // Without effect if `await_exit` came first. After a kill there is no code, and a tree that
  // outlived both kills is recorded as killed all the same.
  record_exit(shell_end ? shell_end->code : std::nullopt);

  // Frees the reader even where a leftover job keeps the terminal open.
  hung_up_.cancel();
  lock.lock();
  terminal_.reset();
}

void PtySession::end_shell(const os::Process& shell, Duration grace) {
  // Set before the first kill, because `await_exit` may record the end at once and would otherwise
  // report an ordinary exit.
  stop_requested_ = true;
  for (Duration patience : {grace, Duration(longest_wait_after_second_kill)}) {
    shell.kill_tree();
    if (wait(Cancel().with_timeout(patience))) return;
  }
}

// End of output, a read error and a hang-up all end the loop alike.
void PtySession::read_output(const os::PseudoTerminal& terminal) {
  char buffer[read_size];
  while (auto count = terminal.stream().read(buffer, hung_up_).value_or(0)) output_.append({buffer, count});
  output_ended_.cancel();
}

void PtySession::await_exit(const os::Process& shell) {
  auto status = shell.wait(threads_.token());
  if (!status) return;
  // Cut short as soon as the reader is done. Without this wait the last frame could overtake the
  // shell's last output.
  output_ended_.sleep_for(longest_wait_for_last_output);
  record_exit(status->code);
}

void PtySession::record_exit(std::optional<int> code) {
  // A second caller blocks here until the first has finished, so `stop` does not return before the
  // end is recorded.
  std::call_once(exit_recorded_, [&] {
    if (registry_) registry_->remove(id_);
    bool killed = stop_requested_;
    {
      std::lock_guard lock(mutex_);
      info_.status = killed ? protocol::PtySessionStatus(protocol::PtyKilled{}) : protocol::PtyExited{code};
      info_.exit_code = code;
      info_.ended_at = unix_millis();
      shell_.reset();
    }
    output_.finish(killed ? protocol::ChannelFrame(protocol::KilledFrame{}) : protocol::ExitedFrame{code});
    // Comes last, so that whoever it wakes finds the final status and the last frame in place.
    ended_.cancel();
  });
}

}  // namespace zuvo::terminal
