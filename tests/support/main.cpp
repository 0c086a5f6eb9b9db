// The main() of every test program. Tests never see the developer's home folder, keys or proxies.
#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>

#include "os/environment.h"
#include "support/scoped_env.h"

namespace {

bool is_kept(std::string_view name) {
  return name == "PATH" || name == "TMPDIR" || name.ends_with("SAN_OPTIONS") || name.starts_with("GTEST_") ||
         name.starts_with("ZUVO_TEST_");
}

void clean_environment() {
  for (const auto& [name, value] : zuvo::os::current_environment()) {
    if (!is_kept(name)) ::unsetenv(name.c_str());
  }
  ::setenv("LANG", "C.UTF-8", 1);
  ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  // Without an address, D-Bus would look for the desktop's own session, and find its keyring.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
}

}  // namespace

// Read by ThreadSanitizer before main(). Some tests fork on purpose, to kill a writer at a random moment
// or to change a process for good; such a child never needs the threads of its parent that it lacks.
extern "C" const char* __tsan_default_options() {
  return "die_after_fork=0 suppressions=" ZUVO_TSAN_SUPPRESSIONS;
}

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  std::signal(SIGPIPE, SIG_IGN);
  clean_environment();
  zuvo::testing::TempHome home;
  return RUN_ALL_TESTS();
}
