/*
 * Drives the application by its commands and events: signs in, opens and trusts a project, starts
 * runs and follows them. Lines of different runs arrive on one event channel, so the run id that
 * start() returns is what the other methods filter by. Requests carry the scripted model's
 * address, which is why made-up tokens are enough.
 */
#include "flows/agent_flow.h"

#include "base/uuid.h"

namespace zuvo::testing {
namespace {

constexpr std::string_view run_events = "agent://app";

bool belongs_to(json::View line, std::string_view run_id) {
  return line["payload"]["run_id"].text() == run_id;
}

}  // namespace

AgentFlow::AgentFlow(std::initializer_list<ModelReply> replies, DriverOptions options)
    : model(replies), driver(std::move(options)), conversation_id(uuid_v4()) {
  sign_in_and_open();
}

void AgentFlow::sign_in_and_open() {
  driver.ok("agent_auth_set_tokens",
            {{"tokens", R"({"access_token": "access", "refresh_token": "refresh"})"_json}});
  driver.ok("workspace_open", {{"path", project.path()}});
  driver.ok("workspace_trust_set", {{"path", project.path()}, {"trust", true}});
}

// Draws a new run id per call but keeps the conversation id, so successive runs continue one
// conversation.
json::Object AgentFlow::request(std::string_view prompt, Fields changes) const {
  auto members = json::object({
      {"runId", uuid_v4()},
      {"conversationId", conversation_id},
      {"mode", "agent"},
      {"prompt", prompt},
      {"workspaceRoot", project.path()},
      {"model", R"({"provider": "openai", "model": "gpt-5", "temperature": 0})"_json},
      {"proxyBaseUrl", model.url()},
      {"permissions", json::object({{"approvalLevel", "manual"}})},
  });
  // A change replaces the whole member: passing `permissions` discards the manual approval level
  // unless it is given again.
  for (const auto& [key, value] : json::object(changes)) members[key] = value;
  return members;
}

std::string AgentFlow::start(std::string_view prompt, Fields changes) {
  auto run = request(prompt, changes);
  EXPECT_EQ(driver.ok("run_start", {{"request", run}}), nullptr);
  // Read back from the request, since `changes` may have replaced the id.
  return json::View(run)["runId"].text_or();
}

json::Value AgentFlow::line_of(std::string_view run_id, std::string_view type) {
  return driver.event(
      run_events, [&](json::View line) { return belongs_to(line, run_id) && line["type"].text() == type; });
}

// An error also ends the wait, so a failed run is returned to the test for inspection.
json::Value AgentFlow::end_of(std::string_view run_id) {
  return driver.event(run_events, [&](json::View line) {
    return belongs_to(line, run_id) &&
           (line["type"].text() == "run_complete" || line["type"].text() == "run_error");
  });
}

std::vector<json::Value> AgentFlow::lines_of(std::string_view run_id) {
  auto lines = driver.events(run_events);
  std::erase_if(lines, [&](const json::Value& line) { return !belongs_to(line, run_id); });
  return lines;
}

void AgentFlow::approve(std::string_view run_id, bool approved) {
  // Waits for the card first, because the answer must name the tool call that the card carries.
  auto card = line_of(run_id, "approval_required");
  auto call_id = json::View(card)["payload"]["tool_call_id"].text_or();
  driver.ok("run_approve", {{"runId", run_id}, {"toolCallId", call_id}, {"approved", approved}});
}

json::Value AgentFlow::attach(std::string_view run_id, std::uint64_t after_seq) {
  auto wanted = json::object({{"runId", run_id}, {"afterSeq", after_seq}});
  auto statuses = driver.ok("run_attach", {{"runs", json::array({wanted})}});
  // The command takes a list of runs, so the single status is taken from the front and copied out
  // of the local reply.
  return json::View(statuses)[0].copy();
}

std::string text_of(std::span<const json::Value> lines) {
  std::string text;
  for (json::View line : lines)
    if (line["type"].text() == "text_delta") text += line["payload"]["text"].text_or();
  return text;
}

}  // namespace zuvo::testing
