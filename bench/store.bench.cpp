// Links: store
#include "store/store.h"

#include "os/folder.h"
#include "ratio.h"
#include "store/schema.h"

using namespace zuvo;

int main() {
  constexpr int jobs = 1000;
  const std::string sql =
      "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
      "excluded.value";
  int serial = 0;
  auto parameters = [&] { return store::Parameters{"theme", fmt::format("{:200}", ++serial)}; };

  auto folder = os::TemporaryFolder::create("zuvo-bench-").value();
  auto threaded = store::Store::open(folder.path() / "threaded.db", store::migrations_all()).value();
  auto direct = store::store_open(folder.path() / "direct.db").value();
  store::Connection& connection = direct.connection;
  store::migrations_run(connection, folder.path() / "direct.db", store::migrations_all()).value();

  bench::compare(
      "a job through the store's thread / the same transaction run directly", 1.3,
      [&] {
        for (int job = 0; job < jobs; ++job) threaded->execute(sql, parameters()).value();
      },
      [&] {
        for (int job = 0; job < jobs; ++job) {
          connection.transaction([&] { return connection.execute(sql, parameters()); }).value();
        }
      },
      20);
}
