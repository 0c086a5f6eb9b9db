/*
 * Drives key lookup, locking, opening, quarantine and migrations against real files in a temporary
 * folder. Most tests pass a fixed raw key to `store_open_locked`; those about the key go through
 * `store_key_load` or `store_open`. An `OpenDatabase` holds the lock until it is destroyed, so
 * inner scopes mark where a database closes before the next step opens it again. Work that alters
 * its process, or needs a second one, runs through `in_child`.
 */
#include "store/open.h"

#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "base/text.h"
#include "base/time.h"
#include "os/credential_store.h"
#include "os/run.h"
#include "store/key.h"
#include "store/schema.h"
#include "support/result.h"
#include "support/scoped_env.h"
#include "support/secret_service.h"

namespace zuvo::store {
namespace {

using namespace ::testing;
using namespace zuvo::testing;

// A key in this form is used as it is, which spares each test the slow key derivation.
std::string raw_key(char digit) {
  // For 'a' this gives x'aaa…a' with 64 digits, which is 32 bytes in hexadecimal.
  // `connection_open` doubles the quotes, so they reach SQLCipher as part of the key.
  return fmt::format("x'{}'", std::string(64, digit));
}

class Folder : public Test {
 protected:
  // An unused result closes the database and frees its lock at the end of the statement, as in
  // `open('c');`.
  OpenDatabase open(char key = 'a') { return must(store_open_locked(path, raw_key(key))); }

  static Rows notes(Connection& connection) { return must(connection.query("SELECT text FROM notes")); }

  static void add_note(Connection& connection) {
    must(connection.run_script("CREATE TABLE notes (text); INSERT INTO notes VALUES ('a private note')"));
  }

  std::vector<std::string> quarantined() {
    auto names = folder.files();
    std::erase_if(names, [](const std::string& name) { return !name.contains(".corrupt-"); });
    return names;
  }

  const Rows one_note = {{{"a private note"}}};
  TempDir folder;
  Path path = folder / "zuvo-agent.db";
};

// Runs `work` in a child process, for what changes a process for good. Its failures fail the test.
void in_child(const std::function<void()>& work) {
  // Only the exit code reaches the parent: 0 when no expectation failed, 1 otherwise. `_exit` does
  // not flush stdio, so without the flush the messages of failed expectations could be lost.
  EXPECT_EXIT((work(), std::fflush(nullptr), _exit(Test::HasFailure())), ExitedWithCode(0), "");
}

using Key = Folder;

TEST_F(Key, IsMadeOnceAndKeptPrivate) {
  // An empty key counts as none and "TRUE" is neither "true" nor "1", so both earlier sources are
  // passed over and the key file decides.
  ScopedEnv empty("ZUVO_AGENT_DB_KEY", "");
  ScopedEnv not_exactly_true("ZUVO_AGENT_USE_OS_KEYCHAIN", "TRUE");
  auto key = must(store_key_load(path));
  EXPECT_THAT(key, MatchesRegex("[0-9a-f]{64}"));
  EXPECT_EQ(must(store_key_load(path)), key);
  // This also shows that the draft, which had a random suffix, is gone.
  EXPECT_THAT(folder.files(), ElementsAre("zuvo-agent.db.key"));
  EXPECT_EQ(folder.read("zuvo-agent.db.key"), key);
  EXPECT_EQ(must(os::file_info(folder / "zuvo-agent.db.key")).mode, 0600);
}

TEST_F(Key, ComesFromTheEnvironmentAsItIsOrFromTheFileTrimmed) {
  folder.file("zuvo-agent.db.key", " by hand\n");
  EXPECT_EQ(must(store_key_load(path)), "by hand");
  ScopedEnv key("ZUVO_AGENT_DB_KEY", " it's mine ");
  EXPECT_EQ(must(store_key_load(path)), " it's mine ");
  must(store_open(path));
}

TEST_F(Key, FileThatCannotBeUsedStopsTheStart) {
  // The name is taken, so no new key is made, and a blank file counts as unreadable. A fresh key
  // in its place could not decrypt a database made with the old one.
  folder.file("zuvo-agent.db.key", " \n");
  EXPECT_THAT(store_key_load(path), FailsWith("Migration error: dev key file exists but is unreadable"));
  EXPECT_THAT(
      store_key_load(folder / "missing/a.db"),
      FailsWith("Migration error: failed to create dev key file: No such file or directory (os error 2)"));
}

TEST_F(Key, FailedWriteDoesNotBlockLaterStarts) {
  in_child([&] {
    // By default this signal kills a process that writes past its limit. Ignored, it lets the
    // write fail with an error that the code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ten bytes are fewer than the 64 characters of a key, so the draft is created but cannot be
    // completed. The hard limit is lowered too, which an unprivileged process cannot take back,
    // hence the child.
    rlimit ten_bytes{10, 10};
    setrlimit(RLIMIT_FSIZE, &ten_bytes);
    EXPECT_THAT(store_key_load(path),
                FailsWith(StartsWith("Migration error: failed to write dev key file: ")));
  });
  // Neither the draft nor the final name may remain: a partial key under that name would be taken
  // for the real one by the next load.
  EXPECT_THAT(folder.files(), IsEmpty());
  must(store_key_load(path));
}

TEST_F(Key, NeverFallsBackToTheFileWhenThereIsNoSecretService) {
  // This key is usable, so a fallback would succeed and be noticed.
  folder.file("zuvo-agent.db.key", "in the file");
  ScopedEnv keychain("ZUVO_AGENT_USE_OS_KEYCHAIN", "1");
  in_child([&] {
    EXPECT_THAT(store_key_load(path),
                FailsWith(StartsWith("Keyring error: the Secret Service is not available: ")));
  });
}

TEST_F(Key, LivesInARealSecretService) {
  SecretService service;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", service.bus_address());
  ScopedEnv keychain("ZUVO_AGENT_USE_OS_KEYCHAIN", "true");

  in_child([&] {
    os::Credential entry{"db-key"};
    auto key = must(store_key_load(path));
    EXPECT_THAT(key, MatchesRegex("[0-9a-f]{64}"));
    EXPECT_EQ(must(store_key_load(path)), key);
    EXPECT_EQ(must(entry.read()), key);

    // An entry that exists but is empty must be an error, not a reason to make a new key.
    must(entry.write(""));
    EXPECT_THAT(store_key_load(path), FailsWith("Keyring error: the stored database key is empty"));
    must(entry.remove());
    // Removing an entry that is already gone succeeds as well.
    must(entry.remove());
    EXPECT_EQ(must(entry.read()), std::nullopt);
  });
  EXPECT_THAT(folder.files(), IsEmpty());
}

TEST_F(Key, IsOneForDatabasesThatOpenAtOnceFromTheSecretService) {
  SecretService service;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", service.bus_address());
  ScopedEnv keychain("ZUVO_AGENT_USE_OS_KEYCHAIN", "1");

  in_child([&] {
    std::vector<std::string> keys(4);
    {
      // The threads join when this scope ends, so all four keys are written before they are
      // compared. No entry exists at the start, so without the mutex in
      // `key_from_credential_store` several threads could each store a key of their own.
      std::vector<std::jthread> databases;
      for (auto& key : keys) databases.emplace_back([&] { key = must(store_key_load(path)); });
    }
    EXPECT_THAT(keys, Each(keys.front()));
    EXPECT_EQ(must(os::Credential{"db-key"}.read()), keys.front());
  });
}

using Open = Folder;

TEST_F(Open, EncryptsTheFileAndKeepsItPrivate) {
  {
    // Closing at the end of this scope moves the log into the database file. Otherwise the search
    // for the plain text below could miss a note that was still in the log.
    auto database = must(store_open(path));
    add_note(database.connection);
  }
  auto plain = must(os::run({.program = "sqlite3", .args = {path, "SELECT * FROM notes"}}));
  EXPECT_THAT(plain.errors, HasSubstr("file is not a database"));
  EXPECT_THAT(folder.read("zuvo-agent.db"), Not(HasSubstr("private note")));
  EXPECT_EQ(must(os::file_info(path)).mode, 0600);

  auto database = must(store_open(path));
  EXPECT_EQ(notes(database.connection), one_note);
  EXPECT_EQ(must(database.connection.query("PRAGMA journal_mode")).at(0).text(0), "wal");
}

TEST_F(Open, KeepsASecondProcessOutUntilTheFirstHasClosed) {
  {
    auto first = open();
    in_child([&] {
      auto start = Clock::now();
      EXPECT_THAT(
          store_open_locked(path, raw_key('a')),
          FailsWith(fmt::format("store is locked: another Zuvo process is using this data folder ({})",
                                path.native())));
      // `store_lock` keeps trying for 250 ms; an earlier refusal would shut out a start that only
      // had to wait for an ending process.
      EXPECT_GE(millis_since(start), 250);
    });
  }
  open();
  EXPECT_THAT(store_open_locked(folder / "missing/a.db", "key"),
              FailsWith(StartsWith("Migration error: failed to open lock file ")));
}

TEST_F(Open, GivesUpOnADatabaseThatStaysBusy) {
  // `connection_open` takes no lock file, so the call under test gets past `store_lock` and meets
  // SQLite's own lock instead. Between its five attempts it sleeps 100, 200, 400 and 800 ms.
  auto other = must(connection_open(path, raw_key('a')));
  must(other.run_script("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held (x)"));
  EXPECT_THAT(
      store_open_locked(path, raw_key('a')),
      FailsWith(fmt::format("store is locked: the database {} stayed busy for 5 attempts", path.native())));
  // A busy database is not a damaged one and must stay where it is.
  EXPECT_THAT(quarantined(), IsEmpty());
}

TEST_F(Open, SetsADatabaseOfAnotherKeyAsideWithWhatWasOnlyInItsLog) {
  {
    auto crashed = open('a');
    add_note(crashed.connection);
    // Closing now leaves the log beside the database, as a crash would, with the note still in it.
    crashed.connection.set_log_on_close(Connection::LogOnClose::Keep);
  }
  // Key 'b' does not decrypt the file, so all three files move aside and an empty database takes
  // their place.
  EXPECT_THAT(must(open('b').connection.query("SELECT * FROM sqlite_schema")), IsEmpty());
  auto names = quarantined();
  ASSERT_THAT(names,
              ElementsAre(MatchesRegex("zuvo-agent.db.corrupt-[0-9]+"), EndsWith("-shm"), EndsWith("-wal")));

  // A second quarantine within the same second must not replace the first.
  open('c');
  // The log was renamed to match its database, so SQLite finds it here and the note comes back.
  auto rescued = must(connection_open(folder / names[0], raw_key('a')));
  EXPECT_EQ(notes(rescued), one_note);
}

TEST_F(Open, SetsADamagedDatabaseAside) {
  {
    auto database = open();
    add_note(database.connection);
  }
  auto bytes = folder.read("zuvo-agent.db");
  // SQLCipher authenticates each page, so one flipped bit is enough for the integrity check to
  // fail.
  bytes[bytes.size() - 1000] ^= 1;
  folder.file("zuvo-agent.db", bytes);

  EXPECT_THAT(must(open().connection.query("SELECT * FROM sqlite_schema")), IsEmpty());
  EXPECT_EQ(folder.read(quarantined().at(0)), bytes);
}

class Migrate : public Folder {
 protected:
  static std::optional<int64_t> version(Connection& connection) {
    return must(connection.query("SELECT MAX(version) FROM schema_migrations")).at(0).integer(0);
  }

  // Initialised after the members of `Folder`, whose `path` it needs, and before the reference
  // below. It is also destroyed before the folder.
  OpenDatabase database = open();
  Connection& connection = database.connection;
};

TEST_F(Migrate, CarriesRowsFromVersionTwoToEightAndIntoEveryBackup) {
  must(migrations_run(connection, path, migrations_all().first(2)));
  must(connection.execute("INSERT INTO workspaces (id, name, path) VALUES ('w', 'Mine', '/p')"));
  must(migrations_run(connection, path, migrations_all()));

  // The insert gave no trust state, so the schema supplies "untrusted", and does so by version 2,
  // as the first backup shows.
  const Rows workspace = {{{"Mine", "untrusted"}}};
  constexpr std::string_view read = "SELECT name, trust_state FROM workspaces";
  EXPECT_EQ(version(connection), 8);
  EXPECT_EQ(must(connection.query(read)), workspace);
  for (int next = 3; next <= 8; ++next) {
    auto backup = must(connection_open(folder / fmt::format("zuvo-agent.db.pre-{}", next), raw_key('a')));
    // Each copy is taken before its migration runs: "pre-3" still records version 2.
    EXPECT_EQ(version(backup), next - 1);
    EXPECT_EQ(must(backup.query(read)), workspace);
  }

  // Nothing is newer than version 8 now, so a further run must not write this backup again.
  folder.remove("zuvo-agent.db.pre-8");
  must(migrations_run(connection, path, migrations_all()));
  EXPECT_FALSE(folder.has("zuvo-agent.db.pre-8"));
}

TEST_F(Migrate, UndoesAFailedMigrationAndKeepsThoseBeforeIt) {
  // The second script creates a table before it fails, so there is something to undo.
  const SchemaMigration migrations[] = {{1, "good", "CREATE TABLE one (x)"},
                                        {2, "bad", "CREATE TABLE two (x); NONSENSE"}};
  EXPECT_THAT(migrations_run(connection, path, migrations), FailsWith(StartsWith("Database error: ")));
  EXPECT_EQ(version(connection), 1);
  EXPECT_TRUE(connection.query("SELECT * FROM one"));
  EXPECT_FALSE(connection.query("SELECT * FROM two"));
}

TEST_F(Migrate, StopsWhenTheBackupCannotBeTaken) {
  must(migrations_run(connection, path, migrations_all().first(1)));
  auto reader = must(connection_open(path, raw_key('a')));
  must(reader.execute("BEGIN"));
  // BEGIN alone takes no snapshot; this first read does, and it stays open to hinder the move of
  // the log that the backup needs.
  must(reader.query("SELECT * FROM schema_migrations"));
  // Without this the backup would wait out the running timeout of 5000 ms before failing.
  must(connection.query("PRAGMA busy_timeout = 0"));

  EXPECT_THAT(migrations_run(connection, path, migrations_all()), FailsWith(StartsWith("Migration error: ")));
  EXPECT_EQ(version(connection), 1);
  EXPECT_FALSE(folder.has("zuvo-agent.db.pre-2"));
}

TEST_F(Migrate, DoesNotStartOverWhenTheVersionCannotBeRead) {
  // The view prepares, and overflows when it is run.
  must(connection.run_script(
      "CREATE VIEW schema_migrations AS SELECT abs(-9223372036854775807 - 1) AS version"));
  // If the failed read passed for version 0, the run would start at version 1 and overwrite this
  // file.
  folder.file("zuvo-agent.db.pre-1", "an earlier backup");
  EXPECT_THAT(migrations_run(connection, path, migrations_all()),
              FailsWith("Database error: integer overflow"));
  EXPECT_EQ(folder.read("zuvo-agent.db.pre-1"), "an earlier backup");
}

TEST_F(Migrate, SchemaCascadesDeletionsDownToTheSearchIndex) {
  must(migrations_run(connection, path, migrations_all()));
  must(connection.run_script(R"(
    INSERT INTO workspaces (id, name, path) VALUES ('w', 'Mine', '/p');
    INSERT INTO conversations (id, workspace_id, title) VALUES ('c', 'w', 'Talk');
    INSERT INTO messages (id, conversation_id, role, content) VALUES ('m', 'c', 'user', 'hay');
    UPDATE messages SET content = 'a needle';
  )"));
  constexpr std::string_view search = "SELECT rowid FROM messages_fts WHERE messages_fts MATCH ?1";
  EXPECT_THAT(must(connection.query(search, {"needle"})), SizeIs(1));
  EXPECT_THAT(must(connection.query(search, {"hay"})), IsEmpty());
  // Only the workspace is deleted by name. The message goes through two foreign keys, which the
  // opening settings switch on, and its index entry must follow.
  must(connection.execute("DELETE FROM workspaces"));
  EXPECT_THAT(must(connection.query(search, {"needle"})), IsEmpty());
}

}  // namespace
}  // namespace zuvo::store
