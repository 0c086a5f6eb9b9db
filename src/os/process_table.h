// What /proc says about processes, and ending them by id. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "os/descriptor.h"

namespace zuvo::os {

int current_pid();

// False also for a process that has exited and waits to be reaped.
bool process_is_running(int pid);

// Milliseconds since the Unix epoch; nothing when no such process runs. With the id, this tells a
// process from a later one that was given the same id.
std::optional<std::int64_t> process_start_time(int pid);

// The same for a child of this process, which keeps its start time after it has exited, until it is reaped.
std::optional<std::int64_t> child_start_time(int pid);

// The running processes that stem from `pid`: itself, its descendants, and the members of every session and
// group that one of those leads, which covers the ones whose parents have gone.
std::vector<int> process_tree(int pid);

// Ends that tree, and returns when it is gone or has been given a few seconds.
void kill_process_tree(int pid);

// The other running processes whose environment, as it was when they started, holds `entry` ("NAME=value").
std::vector<int> processes_with_environment_entry(std::string_view entry);

// A descriptor that is readable once the process has exited.
Result<Descriptor> open_exit_descriptor(int pid);

}  // namespace zuvo::os
