#include "flows/agent_flow.h"

namespace zuvo::testing {
namespace {

std::string run_start_hook(std::string_view command) {
  return fmt::format(R"({{"hooks": {{"RunStart": [{{"hooks": [{{"command": "{}"}}]}}]}}}})", command);
}

TEST(Hooks, AProjectHookRunsOnlyAsItWasApproved) {
  AgentFlow flow;
  auto& driver = flow.driver;
  flow.model.otherwise(say("Done."));
  auto file = flow.project / ".zuvo/hooks.json";
  auto write = [&](std::string_view command) {
    return driver.ok("hooks_write_file", {{"source", "project"}, {"content", run_start_hook(command)}});
  };
  auto run_creates = [&](const Path& marker) {
    flow.end_of(flow.start("Hello"));
    return flow.project.has(marker);
  };

  auto listed = write("touch first");
  auto seen = json::View(listed)[0]["fingerprint"].text_or();
  EXPECT_THAT(listed, HasJson(R"([{"status": "needs_trust", "changed": false}])"));
  EXPECT_EQ(driver.event("hooks://changed"), listed);
  EXPECT_FALSE(run_creates("first"));

  EXPECT_THAT(driver.ok("hooks_set_trust", {{"file", file}, {"approve", true}, {"fingerprint", seen}}),
              HasJson(R"([{"status": "active"}])"));
  EXPECT_TRUE(run_creates("first"));

  EXPECT_THAT(write("touch second"), HasJson(R"([{"status": "needs_trust", "changed": true}])"));
  EXPECT_THAT(driver.error("hooks_set_trust", {{"file", file}, {"approve", true}, {"fingerprint", seen}}),
              HasJson(R"({"type": "NotAuthorized"})"));
  EXPECT_FALSE(run_creates("second"));
  EXPECT_THAT(driver.ok("hooks_set_trust", {{"file", file}, {"approve", false}}),
              HasJson(R"([{"status": "needs_trust", "changed": false}])"));
}

TEST(Hooks, EditingStaysInsideTheProjectAndReplacesTheFileWhole) {
  AgentFlow flow;
  auto& driver = flow.driver;
  auto refusal = [&](std::string_view source, std::string_view content = "{}") {
    auto error = driver.error("hooks_write_file", {{"source", source}, {"content", content}});
    return json::View(error)["message"].text_or();
  };
  EXPECT_THAT(driver.ok("hooks_read_file", {{"source", "project"}}), HasJson(R"({"content": ""})"));
  EXPECT_EQ(refusal("plugin"), "`plugin` is not a hook file source");
  EXPECT_EQ(refusal("user", std::string(65'537, ' ')), "the hook file is too large");

  auto outside = TempDir().file("hooks.json", "theirs");
  flow.project.link(".zuvo", outside.path());
  EXPECT_EQ(refusal("project"), "the hook file links outside the project");
  EXPECT_THAT(driver.error("hooks_read_file", {{"source", "project"}}),
              HasJson(R"({"type": "NotAuthorized"})"));
  flow.project.remove(".zuvo").link(".zuvo/hooks.json", outside / "hooks.json");
  EXPECT_EQ(refusal("project"), "the hook file is a link; edit the real file");
  EXPECT_EQ(outside.read("hooks.json"), "theirs");

  driver.ok("workspace_trust_set", {{"path", flow.project.path()}, {"trust", false}});
  EXPECT_EQ(refusal("project"), "trust this project before writing its hooks");

  // A reader that has the old file open would see it emptied by a write in place.
  driver.home().file(".zuvo/hooks.json", "old");
  auto old_file = os::File::open(driver.home() / ".zuvo/hooks.json");
  driver.ok("hooks_write_file", {{"source", "user"}, {"content", "new"}});
  EXPECT_EQ(old_file->read_all(), "old");
  EXPECT_THAT(driver.ok("hooks_read_file", {{"source", "user"}}), HasJson(R"({"content": "new"})"));
}

}  // namespace
}  // namespace zuvo::testing
