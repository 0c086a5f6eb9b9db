// Settings of this process itself, made once at start-up before any thread is started.
#pragma once

#include <sys/resource.h>

#include <string_view>

namespace zuvo::os {

// Lets this process open as many files as the system allows it, not only the usual first thousand.
void raise_open_file_limit();

// The limit of open files that this process was started with, or null unless it was raised: the programs that
// it starts are given this one, as many still use select(), which fails past descriptor 1023, or close every
// descriptor up to the limit.
const rlimit* started_open_file_limit();

// Keeps other processes of the same user, such as the commands that this one runs, from reading its memory
// and environment, or tracing it. The children that it starts are not affected.
void close_to_other_processes();

// Removes the variable from the environment and overwrites its value where it was, so that no copy of it is
// left in the block that the system shows as this process's environment. Not safe while other threads run.
void erase_environment_variable(std::string_view name);

}  // namespace zuvo::os
