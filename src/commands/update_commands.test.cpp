/*
 * Runs update_restart from the full command table against a desktop that closes on another thread,
 * and checks by a shared list of steps that the reply comes after the closing began.
 */
#include "commands/areas.h"
#include "host/host.h"
#include "host/host_fixture.h"

namespace zuvo::commands {
namespace {

using testing::must;

// Restarts as the window does: the request returns at once, and the application closes a little later.
class RestartingDesktop : public host::RecordingDesktop {
 public:
  explicit RestartingDesktop(std::vector<std::string>& steps) : steps_(steps) {}

  Result<> restart() override {
    closing_ = std::jthread([this] {
      steps_.push_back("closing");
      closes_.cancel();
    });
    return {};
  }

  const Cancel& closes() const { return closes_; }

 private:
  std::vector<std::string>& steps_;
  Cancel closes_;
  // Declared last, so it is destroyed and joined first, while the closes_ that its thread cancels
  // still exists.
  std::jthread closing_;
};

TEST(UpdateRestart, AnswersOnlyOnceTheApplicationIsClosing) {
  testing::TempDir data;
  std::vector<std::string> steps;
  RestartingDesktop desktop(steps);
  auto host =
      must(host::Host::open({.data_folder = data.path(), .service_url = "http://127.0.0.1:9"}, desktop));
  // The call gets the cancel that the closing thread fires, which ties the command to the closing
  // of the application.
  const Call call{{desktop, *host}, desktop.closes(), {}};

  auto reply = all_commands().rows().at("update_restart").run(call, {"update_restart", json::Value()});
  steps.push_back("answered");
  EXPECT_TRUE(reply);
  EXPECT_THAT(steps, ::testing::ElementsAre("closing", "answered"));
}

}  // namespace
}  // namespace zuvo::commands
