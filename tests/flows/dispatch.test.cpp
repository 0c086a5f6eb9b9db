#include "support/driver.h"
#include "support/json.h"

namespace zuvo::testing {
namespace {

TEST(Dispatch, RefusesUnknownNamesAndBadArgumentsInPlainText) {
  Driver driver;
  EXPECT_EQ(driver.error("Window_close"), "Command Window_close not found");
  EXPECT_EQ(driver.error("attachment_pick"), "command attachment_pick missing required key extensions");
  EXPECT_THAT(json::write(driver.error("attachment_pick", {{"extensions", "md"}})),
              ::testing::StartsWith("\"invalid args `extensions` for command `attachment_pick`: "));
  EXPECT_EQ(driver.ok("window_state_save", {{"unknown", 1}}), nullptr);
}

TEST(Dispatch, AnArgumentThatDoesNotReadIsNamedWithWhatWasExpected) {
  Driver driver;
  std::pair<json::Value, std::string_view> cases[] = {
      {driver.error("run_attach", {{"runs", R"([42])"_json}}),
       "invalid args `runs` for command `run_attach`: invalid type: integer `42`, expected struct "
       "AttachRequest"},
      {driver.error("browser_set_bounds", {{"bounds", R"([1, 2, 3])"_json}}),
       "invalid args `bounds` for command `browser_set_bounds`: invalid length 3, expected struct Bounds "
       "with 4 "
       "elements"},
      {driver.error("engine_install", {{"engine", "claude_code"}}),
       "invalid args `engine` for command `engine_install`: unknown variant `claude_code`, expected `codex` "
       "or "
       "`claude-code`"},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(json::View(answer).text(), expected);
}

TEST(Dispatch, AnEngineCapabilitiesCallThatDoesNotSayLocalIsAskingOfACloudModel) {
  Driver driver;
  auto local =
      driver.ok("engine_capabilities", {{"provider", "openai"}, {"model", "gpt-5"}, {"local", true}});
  auto cloud =
      driver.ok("engine_capabilities", {{"provider", "openai"}, {"model", "gpt-5"}, {"local", false}});
  ASSERT_NE(local, cloud);
  EXPECT_EQ(driver.ok("engine_capabilities", {{"provider", "openai"}, {"model", "gpt-5"}}), cloud);
  EXPECT_EQ(
      driver.ok("engine_capabilities", {{"provider", "openai"}, {"model", "gpt-5"}, {"local", nullptr}}),
      cloud);
}

TEST(Dispatch, TheSystemSnapshotAddsUp) {
  Driver driver;
  auto answer = driver.ok("get_system_snapshot");
  json::View snapshot(answer);
  EXPECT_GT(snapshot["memoryTotalMb"].f64(), 0);
  EXPECT_NEAR(*snapshot["memoryFreeMb"].f64() + *snapshot["memoryUsedMb"].f64(),
              *snapshot["memoryTotalMb"].f64(), 0.02);
  EXPECT_EQ(snapshot["os"].text(), "linux");
}

TEST(Dispatch, TheSnapshotAndTheCapabilitiesNameTheSameSystem) {
  Driver driver;
  auto snapshot = driver.ok("get_system_snapshot");
  auto capabilities = driver.ok("capabilities_get");
  json::View platform(capabilities);
  for (auto key : {"os", "arch", "osVersion"})
    EXPECT_EQ(json::View(snapshot)[key].text(), platform["platform"][key].text()) << key;
}

TEST(Dispatch, NamesOnlyTheEditorsWhoseProgramsAreOnThePath) {
  TempDir programs;
  programs.script("cursor", "exit 0").file("code", "not a program");
  Driver driver({.env = {{"PATH", programs.path().string()}}});
  EXPECT_EQ(json::write(driver.ok("app_installed_editors")), R"(["cursor"])");
}

}  // namespace
}  // namespace zuvo::testing
