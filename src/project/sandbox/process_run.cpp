/*
 * Runs a command while its output is read into bounded captures, in two forms. The agent's form
 * passes text on as it arrives and reports a time-out or cancel as an error of its own kind; the
 * hook's form feeds input and treats a time-out as a result, with what was printed so far. Both
 * refuse to start under a cancelled token and look at it again after the exchange.
 */
#include "project/sandbox/process_run.h"

#include <cerrno>

#include "os/run.h"
#include "project/sandbox/sandbox_child.h"

namespace zuvo::sandbox {
namespace {

// A background job that a hook started may hold the pipes open; this bounds how long that delays
// the result.
constexpr auto hook_linger = 250ms;

// Tells the outcomes apart by error number alone, so whatever ends a run early has to arrive as
// ETIMEDOUT or ECANCELED; the rest counts as an input or output failure and keeps its number.
SandboxError run_error(const Error& cause) {
  if (cause.os_code == ETIMEDOUT) return {SandboxError::Kind::TimedOut, "Execution timed out"};
  if (cause.os_code == ECANCELED) return {SandboxError::Kind::Cancelled, "Execution was cancelled"};
  return {SandboxError::Kind::Io, "IO error: " + cause.message, cause.os_code};
}

// One of a command's two streams, on its way to the capture and the listener.
class StreamCollector {
 public:
  // spill_target() reads name_ and options_ while capture_ is being built, so both must stay
  // declared before it.
  StreamCollector(std::string_view name, const ProcessRunOptions& options)
      : name_(name), options_(options), capture_(options.output_limit, spill_target()) {}

  void operator()(std::string_view bytes) {
    auto text = capture_.push_bytes(bytes);
    // A piece may yield no text yet, as when it holds only part of a character; the listener is
    // then not called.
    if (options_.on_output && !text.empty()) options_.on_output(name_, text);
  }

  CapturedText finish() {
    // Ending the bytes comes first, so that an unfinished character at the end is settled before
    // the text is taken.
    capture_.end_bytes();
    return capture_.captured();
  }

 private:
  std::optional<SpillTarget> spill_target() const {
    if (!options_.spill) return std::nullopt;
    return SpillTarget{options_.spill->folder, fmt::format("{}.{}", options_.spill->stem, name_)};
  }

  std::string_view name_;
  const ProcessRunOptions& options_;
  OutputCapture capture_;
};

Result<ProcessOutput> collect_output(const os::Command& command, const ProcessRunOptions& options,
                                     const Cancel& cancel) {
  if (cancel.cancelled()) return fail(Error::from_errno(ECANCELED));
  auto process = TRY(os::Process::spawn(command, {.input = os::Stream::Null}));
  StreamCollector output("stdout", options);
  StreamCollector errors("stderr", options);
  // std::ref makes the exchange feed these two collectors; copies would leave the ones that are
  // finished below empty.
  os::Exchange exchange{
      .on_output = std::ref(output), .on_errors = std::ref(errors), .linger = options.linger};
  auto status = TRY(os::communicate(process, exchange, cancel.with_timeout(options.timeout)));
  // The command can end by itself just as the cancel comes; the caller still gets a cancel and no
  // output.
  if (cancel.cancelled()) return fail(Error::from_errno(ECANCELED));
  return ProcessOutput{status.shell_code(), output.finish(), errors.finish()};
}

}  // namespace

Result<ProcessOutput, SandboxError> sandbox_process_output(const os::Command& command,
                                                           const ProcessRunOptions& options,
                                                           const Cancel& cancel) {
  return map_error(collect_output(command, options, cancel), run_error);
}

Result<SandboxRunOutput> sandbox_run(const os::Command& command, std::string_view input,
                                     const SandboxRunLimits& limits, const Cancel& cancel) {
  if (cancel.cancelled()) return fail(Error::from_errno(ECANCELED));
  auto process = TRY(sandbox_spawn(command));
  OutputCapture output(limits.stdout_limit);
  OutputCapture errors(limits.stderr_limit);
  os::Exchange exchange{.input = input,
                        .on_output = [&](std::string_view bytes) { output.push_bytes(bytes); },
                        .on_errors = [&](std::string_view bytes) { errors.push_bytes(bytes); },
                        .linger = hook_linger};
  auto status = os::communicate(process, exchange, cancel.with_timeout(limits.time_limit));
  // A time-out is let through, because the captures already hold what the hook printed before it.
  if (!status && status.error().os_code != ETIMEDOUT) return fail(status.error());
  if (status && cancel.cancelled()) return fail(Error::from_errno(ECANCELED));
  // The hook has exited, but jobs that it left in the background may not have.
  if (status) process.kill_tree();

  output.end_bytes();
  errors.end_bytes();
  // After a signal the status holds no code either, so timed_out is what tells the two apart.
  return SandboxRunOutput{.exit_code = status ? status->code : std::nullopt,
                          .timed_out = !status,
                          .output = output.captured().text,
                          .errors = errors.captured().text};
}

}  // namespace zuvo::sandbox
