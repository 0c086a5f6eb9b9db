// The interface and the back end meet only by name, so no compiler holds one against the other.
#include <set>

#include "base/regex.h"
#include "commands/areas.h"
#include "os/file.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

using Names = std::set<std::string>;

const Path repository = ZUVO_REPOSITORY;

Names first_groups(const Regex& pattern, std::string_view source) {
  Names found;
  for (const auto& match : pattern.find_all(source)) found.emplace(match[1]);
  return found;
}

Names event_names(std::string_view source) {
  return first_groups(Regex(R"re("([a-z-]+://[a-z-]+)")re"), source);
}

std::string back_end_sources() {
  std::string sources;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(repository / "src"))
    if (entry.is_regular_file() && !entry.path().native().ends_with(".test.cpp"))
      sources += must(os::read_bytes(entry.path()));
  return sources;
}

TEST(InterfaceContract, EveryCommandThatThePageCallsExistsAndReadsEachKeyThatItSends) {
  auto source = must(os::read_text(repository / "ui/src/lib/ipc/command-table.ts"));
  auto calls = Regex(R"(^  (\w+): \[([^\]]*)\])", {.multi_line = true}).find_all(source);
  ASSERT_FALSE(calls.empty());

  const auto& rows = commands::all_commands().rows();
  for (const auto& call : calls) {
    auto row = rows.find(call[1]);
    if (row == rows.end()) {
      ADD_FAILURE() << "the back end has no command " << call[1];
      continue;
    }
    Names read(row->second.keys.begin(), row->second.keys.end());
    EXPECT_THAT(first_groups(Regex(R"re("(\w+)")re"), call[2]), ::testing::IsSubsetOf(read)) << call[1];
  }
}

TEST(InterfaceContract, EveryEventThatThePageListensToHasASender) {
  auto awaited = event_names(must(os::read_text(repository / "ui/src/lib/ipc/events.ts")));
  ASSERT_FALSE(awaited.empty());
  auto sent = event_names(back_end_sources());
  for (const auto& event : awaited) EXPECT_TRUE(sent.contains(event)) << event;
}

}  // namespace
}  // namespace zuvo::testing
