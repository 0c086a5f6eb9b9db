/*
 * Runs a keyring daemon on a private D-Bus session and stores entries in it through secret-tool.
 */
#include "support/secret_service.h"

#include "os/credential_store.h"
#include "os/run.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

// The daemon runs in the background, so gdbus waits until its name is on the bus. Only then is the
// address printed, which makes that line the sign that the service is ready. The final cat keeps
// the session up until its input closes.
constexpr auto launcher =
    "printf password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null & "
    "gdbus wait --session --timeout 120 org.freedesktop.secrets; "
    "echo $DBUS_SESSION_BUS_ADDRESS; exec cat";

os::Process launch(const Path& home) {
  os::Command command{
      .program = "dbus-run-session",
      .args = {"--", "sh", "-c", launcher},
      .env =
          os::Environment{{"HOME", home}, {"XDG_RUNTIME_DIR", home}, {"PATH", os::env("PATH").value_or("")}},
  };
  return must(os::Process::spawn(command, {.errors = os::Stream::Null}));
}

}  // namespace

// Members are built in the order home_, session_, bus_address_, and each needs the one before.
SecretService::SecretService()
    : session_(launch(home_.path())), bus_address_(os::LineReader(session_.output).next({}).value()) {}

void SecretService::store(const std::string& account, std::string_view secret) const {
  os::Command command{
      .program = "secret-tool",
      .args = {"store", "--label=test", "service", os::Credential().service, "username", account},
      .env = os::Environment{{"DBUS_SESSION_BUS_ADDRESS", bus_address_}},
  };
  auto stored = must(os::run(command, {}, {.input = secret}));
  EXPECT_TRUE(stored.status.success()) << stored.errors;
}

}  // namespace zuvo::testing
