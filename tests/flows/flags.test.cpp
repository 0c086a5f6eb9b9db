#include "support/driver.h"
#include "support/json.h"
#include "support/scripted_model.h"

namespace zuvo::testing {
namespace {

TEST(Flags, AKillOutlastsTheServiceForgettingItAndAnOfflineRestart) {
  ScriptedModel service;
  Driver driver;
  auto fetch = [&](ModelReply reply) {
    service.route("/agent/v1/flags", std::move(reply));
    return driver.ok("flags_get", {{"apiUrl", service.url() + "//"}});
  };

  EXPECT_THAT(
      fetch(raw_reply(R"({"version": "1", "flags": {"checkpoints": {"enabled": true, "killed": true},
                                  "brisel_engine": {"enabled": true}, "unknown": {"enabled": true},
                                  "prompt_caching": {"enabled": false, "killed": false}}})")),
      IsJson(R"({"version": "1", "stale": false, "flags": {"agent_terminal": true, "brisel_engine": true,
                         "checkpoints": false, "context_meter": true, "prompt_caching": false}})"));
  EXPECT_THAT(fetch(raw_reply(R"({"version": "2", "flags": {}})")),
              HasJson(R"({"flags": {"checkpoints": false, "brisel_engine": false}})"));

  driver.restart();
  constexpr char from_the_cache[] = R"({"version": "2", "stale": true, "flags": {"checkpoints": false}})";
  EXPECT_THAT(driver.ok("flags_cached"), HasJson(from_the_cache));
  EXPECT_THAT(fetch(refuse(500)), HasJson(from_the_cache));
  auto requests = service.other_requests();
  EXPECT_THAT(requests.front().target, ::testing::HasSubstr("deviceId="));
  EXPECT_EQ(requests.front().target, requests.back().target);
}

TEST(Flags, TheServiceReplyIsReadInTheCharacterSetThatItNames) {
  ScriptedModel service;
  service.route("/agent/v1/flags", raw_reply("{\"version\": \"caf\xE9\", \"flags\": {}}")
                                       .header("content-type", "application/json; charset=iso-8859-1"));
  Driver driver;
  EXPECT_THAT(driver.ok("flags_get", {{"apiUrl", service.url()}}),
              HasJson(R"({"version": "café", "stale": false})"));
}

}  // namespace
}  // namespace zuvo::testing
