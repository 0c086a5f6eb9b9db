// Whatever a page sends, each command answers, and the process goes on and shuts down cleanly.
#include "base/text.h"
#include "base/uuid.h"
#include "commands/areas.h"
#include "flows/agent_flow.h"

namespace zuvo::testing {
namespace {

// No text here leads out of the scratch folders or names a server.
std::vector<json::Value> hostile_values() {
  std::string huge(140'000, 'x');  // more than a path, or an argument of a program, may hold
  auto values = json::array({
      "plain",
      uuid_v4(),
      "",
      std::string("a\0\n\x1b[é", 7),
      "--help",
      huge,  // texts
      1,
      0,
      -1,
      UINT16_MAX,
      UINT32_MAX,
      UINT64_MAX,
      1e308,  // numbers
      true,
      json::array(),
      std::vector<std::string>(300, "x"),
      json::array({huge}),
      json::object(),
      json::object({{"channel", 1}}),
      json::Value(),
      parse_json(std::string(100, '[') + std::string(100, ']')),
  });
  return {values.begin(), values.end()};
}

// Some commands download from a fixed address; they meet a proxy that is not there.
DriverOptions offline() {
  return {.env = {{"http_proxy", "http://127.0.0.1:1"}, {"https_proxy", "http://127.0.0.1:1"}}};
}

bool is_refusal_of(const Driver::Answer& answer, std::string_view key) {
  if (answer) return false;
  auto message = json::View(answer.error()).text_or();
  return message.starts_with(fmt::format("invalid args `{}`", key)) ||
         message.ends_with(fmt::format("missing required key {}", key));
}

class HostileArguments : public ::testing::Test {
 protected:
  Driver::Answer ask(std::string_view command, json::Object arguments) {
    flow_.driver.forget_lines();
    return flow_.driver.answer(flow_.driver.send(command, std::move(arguments)));
  }

  // Arguments are read from left to right, so a key is only reached once those before it have the right type.
  json::Object readable_arguments(std::string_view command, std::span<const std::string_view> keys) {
    json::Object arguments;
    for (auto key : keys) {
      for (const auto& value : values_) {
        arguments[key] = value;
        if (!is_refusal_of(ask(command, arguments), key)) break;
      }
    }
    return arguments;
  }

  // Gives how many of the values were refused for their type.
  int try_every_value(std::string_view command, json::Object arguments, std::string_view key) {
    int refused = 0;
    for (const auto& value : values_) {
      arguments[key] = value;
      auto answer = ask(command, arguments);
      refused += !answer && json::View(answer.error()).text_or().starts_with("invalid args");
    }
    return refused;
  }

  void try_every_key(std::string_view command, std::span<const std::string_view> keys) {
    flow_.sign_in_and_open();  // an earlier command may have undone either
    std::ignore = ask(command, {});
    auto arguments = readable_arguments(command, keys);
    for (auto key : keys) {
      EXPECT_GT(try_every_value(command, arguments, key), 0) << command << " takes anything as " << key;
      auto without = arguments;
      without.erase(key);
      std::ignore = ask(command, without);
    }
  }

  const std::vector<json::Value> values_ = hostile_values();
  AgentFlow flow_{{}, offline()};
};

// The table is dealt out to several tests, which can then run side by side.
constexpr int shares = 4;
class EveryCommand : public HostileArguments, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(HostileArguments, EveryCommand, ::testing::Range(0, shares));

TEST_P(EveryCommand, AnswersWhenAKeyIsMissingMistypedOrHuge) {
  for (int index = 0; const auto& [command, row] : commands::all_commands().rows()) {
    if (index++ % shares != GetParam()) continue;
    ASSERT_NO_THROW(try_every_key(command, row.keys)) << command;
  }
}

TEST_F(HostileArguments, ARunEndsWhateverNumbersItsRequestHolds) {
  flow_.model.otherwise(say("Done."));
  constexpr std::string_view changes[] = {
      R"({"contextWindow": N, "contextWindowConfigured": true})",
      R"({"autoCompactThresholdPct": N})",
      R"({"compressionRatio": N})",
      R"({"enableSubagents": true, "helperLimits": {"maxHelpers": N}})",
      R"({"limits": {"maxSteps": N}})",
      R"({"limits": {"maxSecs": N}})",
      R"({"limits": {"maxUsdMicros": N}})",
      R"({"model": {"provider": "anthropic", "model": "", "temperature": N, "maxTokens": N}})",
  };
  for (auto change : changes) {
    for (auto number : {"0", "-1", "255", "4294967295", "18446744073709551615", "1e308"}) {
      auto members = parse_json(text::replace_all(change, "N", number));
      SCOPED_TRACE(json::write(members));
      auto request = flow_.request("Hello");
      for (const auto& [key, value] : members.as_object()) request[key] = value;
      if (ask("run_start", json::object({{"request", request}})))
        flow_.end_of(json::View(request)["runId"].text_or());
    }
  }
}

}  // namespace
}  // namespace zuvo::testing
