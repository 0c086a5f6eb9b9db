// A signed-in driver with a trusted project open, whose runs reach a scripted model.
//
//   AgentFlow flow{call("read_file", R"({"path": "a.txt"})"), say("It says hello.")};
//   auto run = flow.start("What does a.txt say?");
//   EXPECT_THAT(flow.end_of(run), HasJson(R"({"type": "run_complete"})"));
#pragma once

#include "support/driver.h"
#include "support/json.h"
#include "support/scripted_model.h"

namespace zuvo::testing {

class AgentFlow {
 public:
  using Fields = std::initializer_list<json::Member>;

  AgentFlow(std::initializer_list<ModelReply> replies = {}, DriverOptions options = {});

  // For after a restart, which forgets both.
  void sign_in_and_open();

  // A request for a new run of this conversation. `changes` replace or add members.
  json::Object request(std::string_view prompt, Fields changes = {}) const;
  // Gives the run's id.
  std::string start(std::string_view prompt, Fields changes = {});

  // Each waits for a line of the run.
  json::Value line_of(std::string_view run_id, std::string_view type);
  json::Value end_of(std::string_view run_id);
  // The lines that have come so far.
  std::vector<json::Value> lines_of(std::string_view run_id);

  // Answers the run's first request for approval.
  void approve(std::string_view run_id, bool approved = true);
  json::Value attach(std::string_view run_id, std::uint64_t after_seq = 0);

  ScriptedModel model;
  TempProject project;
  Driver driver;
  const std::string conversation_id;
};

// The text deltas among the lines, joined.
std::string text_of(std::span<const json::Value> lines);

}  // namespace zuvo::testing
