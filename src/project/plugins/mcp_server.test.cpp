#include "project/plugins/mcp_server.h"

#include <gtest/gtest.h>

namespace zuvo::plugins {
namespace {

TEST(SecretLikeNames, MatchAFragmentAnywhereInAsciiCapitalsOrNot) {
  for (std::string_view name :
       {"GITHUB_TOKEN", "client_secret", "ApiKey", "PASSWORD", "db_passwd", "CREDENTIALS", "Authorization",
        "AUTHOR", "MONKEY_COUNT", "Set-Cookie", "x-bearer"})
    EXPECT_TRUE(is_secret_like_name(name)) << name;
  // Only A to Z are folded, so a capital outside ASCII matches nothing.
  for (std::string_view name : {"PATH", "NODE_ENV", "USER_ID", "", "K\xC3\x89Y", "TO\xE2\x80\x8BKEN"})
    EXPECT_FALSE(is_secret_like_name(name)) << name;
}

}  // namespace
}  // namespace zuvo::plugins
