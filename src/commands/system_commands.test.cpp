/*
 * Checks the arithmetic of system_snapshot_of with fixed memory figures and one processor value,
 * so the results do not depend on the machine's memory or load.
 */
#include "commands/areas.h"
#include "support/json.h"

namespace zuvo::commands {
namespace {

using testing::HasJson;

TEST(SystemSnapshot, GivesMebibytesAndPercentsToTwoDecimalsAndNoDivisionByNothing) {
  // The figures are total and available bytes. An expected text may name just some of the fields,
  // as the third case does.
  const std::pair<os::MemoryFigures, std::string_view> cases[] = {
      {{17'179'869'184, 4'294'967'296},
       R"({"memoryTotalMb": 16384.0, "memoryFreeMb": 4096.0, "memoryUsedMb": 12288.0, "memoryUsedPercent": 75.0})"},
      {{1'000'000, 1'000'000}, R"({"memoryTotalMb": 0.95, "memoryUsedMb": 0.0, "memoryUsedPercent": 0.0})"},
      {{3, 1}, R"({"memoryUsedPercent": 66.67})"},
      {{}, R"({"memoryTotalMb": 0.0, "memoryFreeMb": 0.0, "memoryUsedMb": 0.0, "memoryUsedPercent": 0.0})"},
  };
  for (auto [memory, figures] : cases)
    EXPECT_THAT(system_snapshot_of(memory, 12.3456), HasJson(figures)) << figures;
  EXPECT_THAT(system_snapshot_of({}, 12.3456), HasJson(R"({"cpuUsagePercent": 12.35, "os": "linux"})"));
}

}  // namespace
}  // namespace zuvo::commands
