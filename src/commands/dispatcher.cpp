#include "commands/dispatcher.h"

namespace zuvo::commands {

void Dispatcher::dispatch(Invocation invocation) {
  auto row = table_.rows().find(invocation.command);
  auto runs = row == table_.rows().end() ? Runs::AtOnce : row->second.runs;
  if (runs == Runs::AsTask)
    return tasks_.spawn([this, invocation = std::move(invocation)] { invocation.answer(run(invocation)); });

  auto reply = run(invocation);
  if (runs == Runs::AtOnceAndEnds && reply) return;
  invocation.answer(std::move(reply));
}

Reply Dispatcher::run(const Invocation& invocation) const {
  auto row = table_.rows().find(invocation.command);
  if (row == table_.rows().end()) return refusal(fmt::format("Command {} not found", invocation.command));

  auto values = json::parse(invocation.arguments_json);
  if (!values)
    return refusal(fmt::format("invalid args for command `{}`: {}", row->first, values.error().message));

  try {
    return row->second.run(
        {services_, tasks_.token(), invocation.send_frame, invocation.listen_for_acknowledgements},
        {row->first, *values});
  } catch (const std::exception& error) {
    // Our code does not throw, but the standard library does when memory or threads run out.
    return to_reply(Outcome<>(fail(Error{error.what()})));
  }
}

}  // namespace zuvo::commands
