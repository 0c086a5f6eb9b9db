// Runs each command on a thread of its own, so that a cancel or an approval never waits behind a dialog or
// a clone; the few quick ones that the table marks run at once, in the order of the calls. Safe to call
// from any thread, though a window calls it from its main thread alone.
#pragma once

#include "base/task/task_group.h"
#include "commands/command_table.h"

namespace zuvo::commands {

class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, Services services) : table_(table), services_(services) {}

  // Returns once a quick command has answered, and at once for any other, which is answered later.
  void dispatch(Invocation invocation);

  // Waits for the commands that are running. False if `limit` ended first.
  bool wait_until_idle(const Cancel& limit) { return tasks_.join(limit); }

  // Tells the running commands to give up.
  void cancel() { tasks_.cancel(); }

 private:
  Reply run(const Invocation& invocation) const;

  const CommandTable& table_;
  Services services_;
  TaskGroup tasks_;
};

}  // namespace zuvo::commands
