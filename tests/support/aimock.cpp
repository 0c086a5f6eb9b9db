/*
 * Starts a node child that serves the given fixtures, and learns its address from the first line
 * it prints. The fixtures have to be on disk before the spawn, because the script loads them by a
 * relative name from its working folder. That folder is home_, which is declared before process_
 * and so exists when launch() runs.
 */
#include "support/aimock.h"

#include <stdexcept>

#include "support/result.h"

namespace zuvo::testing {
namespace {

// Prints its address, and ends with its input, so that it cannot outlive a test that crashed.
constexpr auto launcher = R"(
  const { LLMock } = require(process.argv[1]);
  const server = new LLMock({ host: "127.0.0.1", port: 0, logLevel: "silent" });
  server.loadFixtureFile("fixtures.json");
  server.start().then((url) => console.log(url));
  process.stdin.on("end", () => process.exit()).resume();
)";

os::Process launch(const TempDir& home, std::string_view fixtures) {
  // Doubled braces are fmt's escape for single ones: fixtures of [] give {"fixtures": []}.
  home.file("fixtures.json", fmt::format(R"({{"fixtures": {}}})", fixtures));
  // With -e there is no script file in argv, so the module's path arrives as process.argv[1].
  os::Command command{
      .program = "node",
      .args = {"-e", launcher, ZUVO_NODE_MODULES "/@copilotkit/aimock"},
      .env = os::Environment{{"HOME", home.path().string()}},
      .cwd = home.path(),
  };
  return must(os::Process::spawn(command, {.errors = os::Stream::Inherit}));
}

}  // namespace

Aimock::Aimock(std::string_view fixtures) : process_(launch(home_, fixtures)) {
  url_ = os::LineReader(process_.output).next(Cancel().with_timeout(120s)).value_or("");
  // Also reached when no line came within the 120 seconds.
  if (!url_.starts_with("http://")) throw std::runtime_error("aimock did not start: " + url_);
}

}  // namespace zuvo::testing
