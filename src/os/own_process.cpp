/*
 * Changes limits, flags and environment of the running process. Raising the limit saves the old
 * one in started_with, and started_open_file_limit hands out a pointer to it; no lock guards
 * either.
 */
#include "os/own_process.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace zuvo::os {
namespace {

// The limit as this process was started, once it has been raised; set before any thread starts.
std::optional<rlimit> started_with;

}  // namespace

void raise_open_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  auto before = limit;
  limit.rlim_cur = limit.rlim_max;
  // Saved only on success, so null tells callers that there is nothing to restore.
  if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) started_with = before;
}

const rlimit* started_open_file_limit() {
  return started_with ? &*started_with : nullptr;
}

void close_to_other_processes() {
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void erase_environment_variable(std::string_view name) {
  // The `=` keeps KEY from matching KEYS=1.
  std::string prefix = std::string(name) + "=";
  // Wiping comes before unsetenv, which drops the entry without clearing its bytes.
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) continue;
    char* value = *entry + prefix.size();
    ::explicit_bzero(value, std::strlen(value));
  }
  ::unsetenv(prefix.substr(0, name.size()).c_str());
}

}  // namespace zuvo::os
