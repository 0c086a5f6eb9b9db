/*
 * Tests the store on real database files in temporary folders, then the row readers on rows built
 * by hand. Disk supplies a key, a folder and a way to open the database in it; Jobs adds a store
 * that is already open. Durability is checked by opening the same path again after a close, a kill
 * or a full disk, and comparing the rows found with the writes that were answered.
 */
#include "store/store.h"

#include <sys/mman.h>
#include <sys/wait.h>

#include <csignal>
#include <random>

#include "base/task/task_group.h"
#include "store/rows.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/file_size_limit.h"
#include "support/result.h"
#include "support/scoped_env.h"

namespace zuvo::store {
namespace {

using namespace ::testing;
using namespace zuvo::testing;

class Disk : public Test {
 protected:
  std::unique_ptr<Store> open() { return must(Store::open(folder / "zuvo-agent.db", migrations_all())); }

  static int64_t settings_count(Store& store) {
    return must(store.query("SELECT COUNT(*) FROM settings")).at(0).integer(0).value();
  }

  // A key in this form is used as it is, which spares each test the slow key derivation.
  ScopedEnv key{"ZUVO_AGENT_DB_KEY", fmt::format("x'{}'", std::string(64, 'a'))};
  TempDir folder;
};

class Jobs : public Disk {
 protected:
  // The value '0' lets such a row serve as a counter, and inserting the same key twice violates
  // uniqueness.
  static Statement insert(std::string key) {
    return {"INSERT INTO settings (key, value) VALUES (?1, '0')", {key}};
  }

  // The base's members are built first, so the key and folder are in place when open() runs, and
  // this store closes before they go.
  std::unique_ptr<Store> store = open();
};

TEST_F(Jobs, EveryKindOfValueComesBackAsItWent) {
  // The text is four bytes, two for é, then a NUL and x, so it must be bound by length. NULL,
  // empty text and an empty blob must stay distinct, and the byte ff is legal in a blob though not
  // in text. The comment after the semicolon must not count as a second statement.
  Parameters values = {std::nullopt, INT64_MIN, 0.1, "", std::string("é\0x", 4), Blob{}, Blob{"\xff"}};
  EXPECT_EQ(must(store->query("SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7; -- a comment", values)), Rows{{values}});
}

TEST_F(Jobs, MisuseFailsAndChangesNothing) {
  auto add = insert("a").sql;
  const std::pair<Statement, std::string> cases[] = {
      {{add + " RETURNING key", {"a"}}, "Execute returned results - did you mean to call query?"},
      {{add + "; DELETE FROM settings", {"a"}}, "Multiple statements provided"},
      {{add, {}}, "Wrong number of parameters passed to query. Got 0, needed 1"},
      {{add, {"a", "b"}}, "Wrong number of parameters passed to query. Got 2, needed 1"},
      {{"DELETE FROM nowhere"}, "no such table: nowhere"},
  };
  for (const auto& [statement, message] : cases)
    EXPECT_THAT(store->execute(statement), FailsWith("Database error: " + message));
  // Columns are counted from 0, so the bad text in the second one is reported as column 1.
  EXPECT_THAT(store->query("SELECT 1, CAST(x'ff' AS TEXT)"),
              FailsWith("Database error: Invalid UTF-8 in column 1"));
  EXPECT_EQ(settings_count(*store), 0);
  EXPECT_EQ(must(store->execute(insert("a"))), 1);
  // An update that matches no row is a success with a count of 0.
  EXPECT_EQ(must(store->execute("UPDATE settings SET value = '1' WHERE key = 'b'")), 0);
}

TEST_F(Jobs, FailedCommitIsRolledBack) {
  EXPECT_THAT(store->execute_batch({{"PRAGMA defer_foreign_keys = ON"},
                                    insert("a"),
                                    {"INSERT INTO mcp_secrets VALUES ('nobody', 'env', 'N', 'v')"}}),
              FailsWith("Database error: FOREIGN KEY constraint failed"));
  // An empty batch still goes through a transaction, which would expose one left open by the
  // failed commit.
  must(store->execute_batch({}));
  EXPECT_EQ(settings_count(*store), 0);
}

TEST_F(Jobs, BatchesAndTransactionsStayWholeAmongMoreSendersThanTheQueueHolds) {
  // More than the queue's capacity of 100, so senders can be made to wait for room.
  constexpr int senders = 120;
  must(store->execute(insert("counter")));
  std::atomic<int> next = 0;
  run_in_parallel(senders, [&] {
    auto name = std::to_string(next++);
    // The second insert hits the existing counter row, and the rollback must take the first one
    // with it.
    EXPECT_THAT(store->execute_batch({insert("lost " + name), insert("counter")}),
                FailsWith(HasSubstr("UNIQUE")));
    must(store->execute_batch({insert("kept " + name), insert("also " + name)}));
    // The read and the write share one job. Split into two, another sender could read the same
    // number in between and an increment would be lost.
    must(store->transaction([](Connection& connection) -> Result<> {
      auto rows = TRY(connection.query("SELECT CAST(value AS INTEGER) FROM settings WHERE key = 'counter'"));
      TRY(connection.execute("UPDATE settings SET value = ?1 WHERE key = 'counter'",
                             {*rows[0].integer(0) + 1}));
      return {};
    }));
    EXPECT_EQ(must(store->query("SELECT ?1", {name})).at(0).text(0), name);
  });
  // The counter and two kept rows per sender: 1 + 2 * 120 = 241. A surviving "lost" row would
  // raise it.
  EXPECT_EQ(settings_count(*store), 1 + 2 * senders);
  EXPECT_EQ(must(setting_get(*store, "counter")), std::to_string(senders));
}

TEST_F(Jobs, QueuedJobOutlivesItsCallerButOneThatFoundNoRoomIsNeverSent) {
  OneShot<bool> started;
  Cancel release;
  std::jthread blocker([&] {
    must(store->transaction([&](Connection&) -> Result<> {
      started.send(true);
      release.wait();
      return {};
    }));
  });
  // Once the blocker's task runs, its job has left the queue and returned its permit, so all 100
  // places are free.
  started.receive({});

  Cancel given_up;
  given_up.cancel();
  // The token is already cancelled, yet a free permit is still taken. Jobs 0 to 99 are queued and
  // merely lose their caller; job 100 finds no room and is dropped.
  for (int job = 0; job < 101; ++job) EXPECT_FALSE(store->execute(insert(std::to_string(job)), given_up));
  release.cancel();
  blocker.join();
  // Closing drains the queue first, so the 100 jobs are committed before the file is opened again
  // below.
  store->close();

  EXPECT_THAT(store->query("SELECT 1"), FailsWith("Migration error: Actor closed"));
  EXPECT_EQ(settings_count(*open()), 100);
}

TEST_F(Jobs, SettingsAreReplacedAndRemoved) {
  must(setting_set(*store, "theme", "1"));
  must(setting_set(*store, "theme", "2"));
  EXPECT_EQ(must(setting_get(*store, "theme")), "2");
  must(setting_remove(*store, "theme"));
  EXPECT_EQ(must(setting_get(*store, "theme")), std::nullopt);
}

TEST_F(Disk, EveryAnsweredJobSurvivesAKillAtAnyMoment) {
  // Memory shared across the fork, so the parent can read the child's count after killing it.
  void* shared = mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  std::atomic_ref answered(*static_cast<int64_t*>(shared));
  auto start = Clock::now();
  // The temporary store is closed at once; the time taken sets the scale for the random kills.
  open();
  auto first_start = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  std::mt19937 random(std::random_device{}());

  for (int round = 0; round < 20; ++round) {
    folder = TempDir();
    answered = 0;
    pid_t child = fork();
    if (child == 0) {
      // The count rises after the write is answered, and also names the next key, so each write
      // adds a row. The loop ends by itself if a write fails.
      for (auto store = open(); setting_set(*store, std::to_string(answered), std::string(3000, 'x'));)
        ++answered;
      _exit(1);
    }
    // About half of the kills land in the migrations, the rest among the writes.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (2 * first_start.count())));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    // A write may be committed before its answer is counted, so there can be more rows than
    // answers, but not fewer.
    EXPECT_GE(settings_count(*open()), answered);
    EXPECT_THAT(folder.files(), Not(Contains(HasSubstr("corrupt"))));
  }
  munmap(shared, sizeof(int64_t));
}

TEST_F(Disk, FullDiskIsAnErrorThatDamagesNothing) {
  auto store = open();
  int64_t answered = 0;
  {
    // 524,288 bytes hold at most 26 values of 20,000 bytes in one file, so the loop soon ends.
    testing::FileSizeLimit full(512 * 1024);
    while (setting_set(*store, std::to_string(answered), std::string(20'000, 'x'))) ++answered;
    // Closed while the limit still holds, so that closing meets the full disk too.
    store.reset();
  }

  store = open();
  EXPECT_GT(answered, 0);
  // Exact, unlike after a kill: the write that failed must leave no row.
  EXPECT_EQ(settings_count(*store), answered);
  must(setting_set(*store, "later", "1"));
}

// The command is the integer 7. As an optional text it reads as absent, and the row is still
// accepted.
Row server_row(StoreValue args, StoreValue env) {
  return {{"id", "Docs", "stdio", 7, std::move(args), std::nullopt, std::move(env), "{}", "user", 1, 2}};
}

TEST(StoredRows, ServerRowIsReadWithItsJsonColumns) {
  constexpr std::string_view env = R"({"A":{"secret":false,"value":"1"},"B":{"secret":true}})";
  McpServerRow server{.id = "id",
                      .name = "Docs",
                      .transport = "stdio",
                      .args = {"-y"},
                      .env = {{"B", {true}}, {"A", {false, "1"}}},
                      .scope = "user",
                      .created_at = 1,
                      .updated_at = 2};
  // The map sorts A before B whatever the order above, and an absent value is left out of the
  // text.
  EXPECT_EQ(stored_entries_json(server.env), env);
  EXPECT_EQ(mcp_server_row_read(server_row("[\"-y\"]\n", env)), server);
  // Of two entries with one name the later wins, a null value reads as absent, and an unknown
  // member is ignored.
  EXPECT_EQ(mcp_server_row_read(
                server_row("[]", R"({"A":{"secret":false},"A":{"secret":true,"value":null,"note":1}})"))
                ->env,
            (StoredEntries{{"A", {true}}}));
}

TEST(StoredRows, DamagedJsonEmptiesTheColumnAndKeepsTheRow) {
  for (const char* args : {"", "[\"-y\",3]", "[\"-y\"],"}) {
    EXPECT_THAT(mcp_server_row_read(server_row(args, "{}")).value().args, IsEmpty()) << args;
  }
  // In turn: no secret flag, a flag that is not a boolean, an entry that is an array, and a member
  // repeated within one entry. Unlike a repeated entry name, that last case spoils the column.
  for (const char* env :
       {R"({"A":{"value":"1"}})", R"({"A":{"secret":"yes"}})", R"({"A":[true,"1"]})",
        R"({"A":{"secret":true,"secret":false}})", R"({"A":{"secret":false,"value":"1","value":"2"}})"}) {
    EXPECT_THAT(mcp_server_row_read(server_row("[]", env)).value().env, IsEmpty()) << env;
  }
  EXPECT_THAT(mcp_trust_row_read({{"s", "f", "user", "deny", R"({"t":1})", 1}}).value().tool_overrides,
              IsEmpty());
}

TEST(StoredRows, AColumnNestedOneHundredAndTwentyEightLevelsDeepIsEmptied) {
  // The outermost object and the entry are two levels; the ignored member holds the rest.
  auto env_nested = [](std::size_t levels, std::string_view inside = "") {
    return fmt::format(R"({{"A":{{"secret":true,"note":{}"{}"{}}}}})", std::string(levels - 2, '['), inside,
                       std::string(levels - 2, ']'));
  };
  auto entries = [](const std::string& env) {
    return mcp_server_row_read(server_row("[]", env)).value().env;
  };
  // 125 arrays plus the two objects make 127 levels; the 200 brackets inside the string do not
  // count. One more array reaches 128 and empties the column.
  EXPECT_THAT(entries(env_nested(127, std::string(200, '['))), SizeIs(1));
  EXPECT_THAT(entries(env_nested(128)), IsEmpty());
}

TEST(StoredRows, RowsOfTheWrongShapeAreLeftOut) {
  // In turn: text where an integer belongs, a column too few, one too many, a NULL in a required
  // text, and a good row.
  const Rows rows = {{{"f", "project", "x", "1"}},
                     {{"f", "project", "x"}},
                     {{"f", "project", "x", 1, 2}},
                     {{std::nullopt, "project", "x", 1}},
                     {{"good", "plugin", "x", 1}}};
  EXPECT_THAT(read_rows(rows, hook_trust_row_read), ElementsAre(HookTrustRow{"good", "plugin", "x", 1}));
  // The first row is unreadable, and the good one further down is not tried.
  EXPECT_EQ(read_first_row(rows, hook_trust_row_read), std::nullopt);
}

}  // namespace
}  // namespace zuvo::store
