/*
 * Runs real shell commands in terminals and checks the report that their end produces. The host's
 * callback puts reports into an unbounded channel, `start` returns once a command has printed
 * "ready", and `end_report` then takes the end out of the channel. The cases differ in who ends
 * the command: the command itself, a close through the host or the terminals, or a shutdown.
 */
#include "host/processes/process_host.h"

#include "base/task/channel.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::host {
namespace {

using protocol::LifecyclePhase;
using protocol::TerminalLifecycle;
using testing::must;

class ProcessHostTest : public ::testing::Test {
 protected:
  std::string start(std::string command) {
    auto process = must(host_.start(scope_, {.command = std::move(command)}));
    must(host_.read_output(scope_, process.id, {.until_regex = "ready", .wait_ms = 30'000}, {}));
    return process.id;
  }

  TerminalLifecycle end_report() {
    // Reports of other phases are dropped on the way, so a second call in one test finds the next
    // end.
    for (auto report = reports_.receive({}); report; report = reports_.receive({}))
      if (report->phase == LifecyclePhase::Exited) return *report;
    ADD_FAILURE() << "no end was reported";
    return {};
  }

  testing::TempDir project_;
  tools::ProcessScope scope_{.workspace_root = project_.path(), .trusted = true, .run_id = "run"};
  std::shared_ptr<terminal::PtyManager> terminals_ = std::make_shared<terminal::PtyManager>();
  Channel<TerminalLifecycle> reports_{Channel<TerminalLifecycle>::unbounded};
  // Declared last and so destroyed first: the callback writes to `reports_`, which must outlive
  // the host.
  ProcessHost host_{terminals_, [this](const TerminalLifecycle& report) { reports_.try_send(report); }};
};

TEST_F(ProcessHostTest, AnEndOfItsOwnIsReportedWithTheOutputAndTheSessionsEndTime) {
  auto id = start("echo ready; read go; echo bye; exit 3");
  must(host_.write(scope_, id, "\n", {}));
  auto report = end_report();
  EXPECT_EQ(report.status, "exited");
  EXPECT_EQ(report.exit_code, 3);
  EXPECT_THAT(report.tail, ::testing::Optional(::testing::EndsWith("bye")));
  EXPECT_EQ(report.ended_at, must(terminals_->get(id))->info().ended_at);
}

TEST_F(ProcessHostTest, AClosedTerminalOrTheApplicationsEndIsReportedWithoutOutput) {
  struct Case {
    std::string how;
    std::function<void(const std::string& id)> end;
    std::string status;
  };
  // Shutdown has to come last, because all three cases start their command on the same host.
  for (const auto& [how, end, status] : std::initializer_list<Case>{
           {"process_close", [this](const std::string& id) { must(host_.close(scope_, id)); }, "killed"},
           {"terminal_close", [this](const std::string& id) { must(terminals_->close(id)); }, "killed"},
           {"shutdown", [this](const std::string&) { host_.shut_down(); }, "exited"},
       }) {
    SCOPED_TRACE(how);
    auto before = std::uint64_t(unix_millis());
    end(start("echo ready; exec sleep 1000"));
    auto report = end_report();
    EXPECT_EQ(report.status, status);
    EXPECT_EQ(report.exit_code, std::nullopt);
    EXPECT_EQ(report.tail, std::nullopt);
    // A missing end time counts as 0 and fails here.
    EXPECT_GE(report.ended_at.value_or(0), before);
  }
}

}  // namespace
}  // namespace zuvo::host
