/*
 * Sends quick commands through a Dispatcher built on the full command table and a host opened on a
 * temporary folder, and collects the replies in one list. Each of these dispatches has finished by
 * the time it returns, so the test reads the list and the host's state right after a call, with no
 * waiting.
 */
#include "commands/dispatcher.h"

#include "commands/areas.h"
#include "host/host.h"
#include "host/host_fixture.h"

namespace zuvo::commands {
namespace {

using ::testing::ElementsAre;
using testing::must;

// Restarts as the window does: the request is only handed over, and the window closes later.
class RestartingDesktop : public host::RecordingDesktop {
 public:
  Result<> restart() override {
    ++restarts;
    return {};
  }

  int restarts = 0;
};

TEST(Dispatcher, QuickCommandsAreDoneInTheOrderOfTheCallsAndARestartIsNotAnswered) {
  testing::TempDir data;
  RestartingDesktop desktop;
  auto host =
      must(host::Host::open({.data_folder = data.path(), .service_url = "http://127.0.0.1:9"}, desktop));
  const auto& table = all_commands();
  // The dispatcher keeps a reference to the table, so the table must outlive it.
  Dispatcher dispatcher(table, {desktop, *host});
  std::vector<std::string> answers;
  auto invoke = [&](std::string command, std::string arguments) {
    dispatcher.dispatch(
        {.command = std::move(command),
         .arguments_json = std::move(arguments),
         .answer = [&](const Reply& reply) { answers.push_back(reply ? *reply : reply.error()); }});
  };

  invoke("browser_set_allowed_sites", R"({"sites": ["first.example"]})");
  invoke("browser_set_allowed_sites", R"({"sites": ["second.example"]})");
  EXPECT_THAT(answers, ElementsAre("null", "null")) << "each is answered before its dispatch returns";
  EXPECT_TRUE(host->browsers.allowed_site_match("https://second.example/"));
  EXPECT_FALSE(host->browsers.allowed_site_match("https://first.example/"));
  invoke("browser_set_allowed_sites", R"({"sites": []})");
  EXPECT_FALSE(host->browsers.allowed_site_match("https://second.example/"));
  invoke("browser_state", "{}");
  EXPECT_EQ(answers.back(), R"({"tabs":[],"active":null})");

  invoke("update_restart", "{}");
  EXPECT_EQ(desktop.restarts, 1);
  // Three calls set the sites and one read the state, which makes four answers; the restart adds
  // none.
  EXPECT_EQ(answers.size(), 4) << "the page would hear of a restart while the old window still stood";
}

}  // namespace
}  // namespace zuvo::commands
