/*
 * Checks that a damaged cache row is ignored while a good one still counts.
 */
#include "host/flags/feature_flags.h"

#include "host/host_fixture.h"

namespace zuvo::host {
namespace {

class FeatureFlags : public HostFixture {};

TEST_F(FeatureFlags, ACachedRowOfOtherKindsCountsForNothing) {
  // The text 'later' stands where a number belongs, so prompt_caching falls back to on despite its
  // kill, and 'damaged' never becomes the version.
  for (const auto* row : {"('checkpoints', 1, 1, 'kept', 5)", "('prompt_caching', 1, 1, 'damaged', 'later')"})
    ASSERT_TRUE(store_->execute(fmt::format("INSERT INTO flag_cache VALUES {}", row)));
  auto cached = flags_cached(*store_);
  EXPECT_EQ(cached.version, "kept");
  EXPECT_FALSE(cached.flags["checkpoints"]);
  EXPECT_TRUE(cached.flags["prompt_caching"]);
}

}  // namespace
}  // namespace zuvo::host
