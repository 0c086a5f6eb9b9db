// Settings of this process itself, made once at start-up before any thread is started.
#pragma once

#include <string_view>

namespace zuvo::os {

// Lets this process open as many files as the system allows it, not only the usual first thousand.
void raise_open_file_limit();

// Gives a program that this process started the limit of open files that this one was started with: many
// programs still use select(), which fails past descriptor 1023, or close every descriptor up to the limit.
// Does nothing unless the limit was raised. Called as the program begins, so one that raises its own limit in
// its first instants may find it lowered again, to what it would have had from a shell. Safe from any thread.
void give_back_open_file_limit(int pid);

// Keeps other processes of the same user, such as the commands that this one runs, from reading its memory
// and environment, or tracing it. The children that it starts are not affected.
void close_to_other_processes();

// Removes the variable from the environment and overwrites its value where it was, so that no copy of it is
// left in the block that the system shows as this process's environment. Not safe while other threads run.
void erase_environment_variable(std::string_view name);

}  // namespace zuvo::os
