// A request for a run in a trusted project, and the events that it gives rise to. For tests.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/run_services.h"
#include "base/uuid.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::pipeline {

// A tool server on standard input and output, as a shell script, that offers the one tool "ping".
inline constexpr std::string_view ping_tool_server = R"sh(while read -r line; do
  id=$(echo "$line" | sed -n 's/.*"id":\([0-9]*\).*/\1/p')
  [ -z "$id" ] || echo '{"jsonrpc":"2.0","id":'$id',"result":{"protocolVersion":"2025-06-18",'\
'"capabilities":{"tools":{}},"tools":[{"name":"ping","inputSchema":{"type":"object"}}]}}'
done)sh";

class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    services->spill_root = data / "spill";
    services->trusted_roots->set(project.path(), true);
    services->access_token = [](const Cancel&) -> Result<std::string> { return "session-token"; };
  }

  // Waits for the next event of this kind, and ends the test if it does not come.
  template <class Event>
  Event await() {
    auto limit = Cancel().with_timeout(60s);
    while (auto event = queue->receive(limit)) {
      seen_.push_back(*event);
      if (auto* wanted = std::get_if<Event>(&*event)) return *wanted;
    }
    throw std::runtime_error(fmt::format("no {} event came", Event::tag.name));
  }

  // All of this kind so far.
  template <class Event>
  std::vector<Event> sent() {
    std::vector<Event> found;
    for (const auto& event : seen())
      if (const auto* wanted = std::get_if<Event>(&event)) found.push_back(*wanted);
    return found;
  }

  std::vector<std::string> event_types() {
    std::vector<std::string> types;
    for (const auto& event : seen()) types.emplace_back(protocol::event_type(event));
    return types;
  }

  void answer(const protocol::ApprovalRequired& card, ApprovalDecision decision) const {
    EXPECT_TRUE(services->approvals.resolve(request.run_id, card.tool_call_id, decision));
  }

  void allow_everything() { request.permissions->approval_level = protocol::ApprovalLevel::Auto; }

  testing::TempProject project;
  testing::TempDir data;
  SharedServices services = std::make_shared<RunServices>();
  protocol::RunRequest request{.run_id = uuid_v4(),
                               .conversation_id = uuid_v4(),
                               .mode = protocol::RunMode::Agent,
                               .prompt = "Do the work.",
                               .workspace_root = project.path(),
                               .permissions = protocol::PermissionSnapshot()};
  std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>(EventQueue::unbounded);
  EventSink events{queue};
  Cancel cancel;

 private:
  const std::vector<protocol::AgentEvent>& seen() {
    while (auto event = queue->try_receive()) seen_.push_back(*std::move(event));
    return seen_;
  }

  std::vector<protocol::AgentEvent> seen_;
};

}  // namespace zuvo::pipeline
