/*
 * Tests two steps of start-up that depend on the user's files: reading the text of a .env file and
 * resetting the data folder. The reset tests fill a real temporary folder, call the reset and
 * compare the file names that are left.
 */
#include "app/data_folder.h"
#include "app/env_file.h"
#include "host/options.h"
#include "store/schema.h"
#include "store/store.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::app {
namespace {

using ::testing::ElementsAre;
using testing::TempDir;

TEST(EnvFile, ReadsValuesAsAShellWould) {
  // `a#b` keeps its hash because only one after a blank starts a comment. The second PLAIN loses
  // to the first, and the unclosed quote makes its line no assignment.
  auto variables = parse_env_file(
      "# comment\r\nPLAIN=a#b  # note\r\nexport SPACED = two words\nEMPTY=\n"
      "SINGLE='$PLAIN\\n'\nDOUBLE=\"${HOME}/$PLAIN\\n\\$x\nmore\"\nnonsense\nOPEN='never closed\nPLAIN=again",
      {{"HOME", "/home/me"}});
  EXPECT_EQ(variables, (os::Environment{{"PLAIN", "a#b"},
                                        {"SPACED", "two words"},
                                        {"EMPTY", ""},
                                        {"SINGLE", "$PLAIN\\n"},
                                        {"DOUBLE", "/home/me/a#b\n$x\nmore"}}));
}

TEST(EnvFile, CannotCopyTheUsersOwnKey) {
  // The inherited key is dropped from the names that `$` can reach, so the reference expands to
  // nothing.
  EXPECT_EQ(parse_env_file("XAI_API_KEY=$OPENAI_API_KEY", {{"OPENAI_API_KEY", "own"}}),
            (os::Environment{{"XAI_API_KEY", ""}}));
}

TEST(Reset, EmptiesTheFolderOnceAndFollowsNoLink) {
  auto outside = TempDir().file("precious");
  auto data =
      TempDir().file("reset-app-data").file("a/b.db").link("out", outside.path()).file("children/1-2");
  EXPECT_TRUE(app_data_reset_if_requested(data.path()));
  EXPECT_THAT(outside.files(), ElementsAre("precious"));
  // The reset creates the lock file itself by taking the store's lock, and leaves it in place.
  EXPECT_THAT(data.files(), ElementsAre("children/1-2", "zuvo-agent.db.lock"));

  data.file("new.db");
  EXPECT_FALSE(app_data_reset_if_requested(data.path()));
  EXPECT_THAT(data.files(), ElementsAre("children/1-2", "new.db", "zuvo-agent.db.lock"));
}

TEST(Reset, WaitsUntilNoOtherProcessHasTheStoreOpen) {
  auto data = TempDir().file("reset-app-data");
  auto database = host::HostOptions{.data_folder = data.path()}.store_path();
  {
    // The open store holds the lock until this block ends, so the reset must refuse and keep its
    // marker.
    auto other = testing::must(store::Store::open(database, store::migrations_all()));
    auto before = data.files();
    EXPECT_FALSE(app_data_reset_if_requested(data.path()));
    EXPECT_EQ(data.files(), before);
  }
  EXPECT_TRUE(app_data_reset_if_requested(data.path()));
  EXPECT_THAT(data.files(), ElementsAre("zuvo-agent.db.lock"));
}

TEST(Reset, AMarkerMadeAsAFolderIsConsumedAndResetsOnce) {
  auto data = TempDir().folder("reset-app-data/inside").file("store.db");
  EXPECT_TRUE(app_data_reset_if_requested(data.path()));
  EXPECT_THAT(data.files(), ElementsAre("zuvo-agent.db.lock"));
  data.file("new.db");
  // The marker's whole tree is gone by now, so this call finds none and `new.db` stays.
  EXPECT_FALSE(app_data_reset_if_requested(data.path()));
  EXPECT_TRUE(data.has("new.db"));
}

}  // namespace
}  // namespace zuvo::app
