/*
 * Runs a child to its end with a single poll loop that feeds its input, drains both outputs and
 * watches for its exit and the cancel token. run starts the child and supplies callbacks that keep
 * a limited part of the output; communicate drives the loop and, if it fails, ends the process
 * tree and delivers what the pipes still hold.
 */
#include "os/run.h"

#include <poll.h>

#include "os/system_call.h"

namespace zuvo::os {
namespace {

// One read takes all that a pipe can hold.
constexpr std::size_t pipe_capacity = 64 * 1024;

class Conversation {
 public:
  Conversation(Process& process, const Exchange& exchange)
      : process_(process), exchange_(exchange), unsent_(exchange.input) {
    if (unsent_.empty()) process_.input.close();
  }

  Result<ExitStatus> run(const Cancel& cancel) {
    while (!status_ || process_.output || process_.errors) {
      // The child has ended in time: a token that ends while its pipes are still read ends only the reading.
      if (cancel.cancelled() && linger_ends_) {
        process_.kill_tree();
        read_what_is_left();
        break;
      }
      if (cancel.cancelled()) return fail(interruption(cancel));
      // Decided before the events are served, so that one last poll, which no longer waits, still
      // collects bytes that arrived by the deadline.
      bool last_round = linger_ends_ && Clock::now() >= *linger_ends_;
      TRY(serve_next_events(cancel));
      if (last_round) break;
    }
    // The status is set here: the loop runs on without it, and both breaks need linger_ends_,
    // which is set only after it.
    return *status_;
  }

  void read_what_is_left() {
    receive(process_.output, exchange_.on_output);
    receive(process_.errors, exchange_.on_errors);
  }

 private:
  Result<> serve_next_events(const Cancel& cancel) {
    // poll passes over the negative number of a closed descriptor.
    pollfd watched[] = {{process_.input.descriptor().get(), POLLOUT, 0},
                        {process_.output.descriptor().get(), POLLIN, 0},
                        {process_.errors.descriptor().get(), POLLIN, 0},
                        {status_ ? -1 : process_.exit_descriptor().get(), POLLIN, 0},
                        {cancel.descriptor(), POLLIN, 0}};
    // The exit descriptor is left out once the status is known, because it stays readable and
    // would make every later poll return at once.
    TRY(system_action([&] { return ::poll(watched, std::size(watched), patience_ms()); }));

    // Any event counts, since poll reports a hang-up or an error unasked, and the pipe must then
    // be closed. The token only wakes the poll; run checks it.
    const auto& [input, output, errors, exit, token] = watched;
    if (input.revents) send();
    if (output.revents) receive(process_.output, exchange_.on_output);
    if (errors.revents) receive(process_.errors, exchange_.on_errors);
    if (exit.revents) note_exit();
    return {};
  }

  int patience_ms() const {
    if (!linger_ends_) return -1;
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on 0. A deadline already past
    // gives 0, as a negative number would wait without end.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*linger_ends_ - Clock::now());
    return static_cast<int>(std::max(left, 0ms).count());
  }

  // A child need not read its input, so a failed write only ends the writing.
  void send() {
    auto count = process_.input.try_write(unsent_);
    if (count) unsent_.remove_prefix(count->value_or(0));
    if (!count || unsent_.empty()) process_.input.close();
  }

  static void receive(Pipe& pipe, const std::function<void(std::string_view)>& deliver) {
    if (!pipe) return;
    char buffer[pipe_capacity];
    // A failed read becomes 0 and closes the pipe just as its end does. An empty count matches
    // neither test below and leaves the pipe open.
    auto count = pipe.try_read(buffer).value_or(0);
    if (count == 0U) pipe.close();
    if (count > 0U && deliver) deliver({buffer, *count});
  }

  void note_exit() {
    status_ = process_.try_wait();
    if (status_ && exchange_.linger) linger_ends_ = Clock::now() + *exchange_.linger;
  }

  Process& process_;
  const Exchange& exchange_;
  std::string_view unsent_;
  std::optional<ExitStatus> status_;
  std::optional<Instant> linger_ends_;
};

}  // namespace

Result<ExitStatus> communicate(Process& process, const Exchange& exchange, const Cancel& cancel) {
  Conversation conversation(process, exchange);
  auto status = conversation.run(cancel);
  if (!status) {
    process.kill_tree();
    conversation.read_what_is_left();
  }
  return status;
}

Result<RunOutput> run(const Command& command, const Cancel& cancel, const RunOptions& options) {
  if (cancel.cancelled()) return fail(interruption(cancel));
  auto process = TRY(Process::spawn(command, {.input = options.input.empty() ? Stream::Null : Stream::Pipe}));

  RunOutput result;
  auto keep_in = [&](std::string& kept) {
    return [&](std::string_view bytes) {
      // What is kept never exceeds the limit, so this cannot wrap around. Bytes beyond it are
      // still received and dropped, which keeps the child from blocking on a full pipe.
      auto room = options.limit - kept.size();
      result.truncated |= bytes.size() > room;
      kept += bytes.substr(0, room);
    };
  };
  Exchange exchange{options.input, keep_in(result.output), keep_in(result.errors), options.linger};
  result.status = TRY(communicate(process, exchange, cancel));
  return result;
}

}  // namespace zuvo::os
