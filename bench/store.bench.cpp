// Links: store
#include "store/store.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "os/folder.h"
#include "ratio.h"
#include "store/schema.h"

using namespace zuvo;

namespace {

// The least that handing work to a thread that sleeps, and waiting for its answer, costs on this machine.
double sleeping_hand_off_seconds(int hand_offs) {
  std::mutex mutex;
  std::condition_variable changed;
  // Both flags are touched only under the mutex. has_work carries the signal both ways: true asks
  // the other thread for a turn, false is its answer.
  bool has_work = false;
  bool done = false;
  std::jthread other([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // The predicate is tested before sleeping, so work flagged before this thread first gets
      // here is not lost. The wait gives up the mutex, which is what lets the other side set a
      // flag.
      changed.wait(lock, [&] { return has_work || done; });
      if (done) return;
      has_work = false;
      changed.notify_all();
    }
  });
  double seconds = bench::seconds(
      [&] {
        for (int hand_off = 0; hand_off < hand_offs; ++hand_off) {
          std::unique_lock lock(mutex);
          has_work = true;
          changed.notify_all();
          // Sleeps until the other thread has cleared the flag, so one pass of the loop is a full
          // round trip and no two hand-offs overlap.
          changed.wait(lock, [&] { return !has_work; });
        }
      },
      20);
  // Locals are destroyed in reverse order, so this lock is released before `other` joins. Declared
  // ahead of the thread, it would still be held during the join, and the thread could never wake
  // to see `done`.
  std::lock_guard lock(mutex);
  done = true;
  changed.notify_all();
  return seconds;
}

}  // namespace

int main() {
  constexpr int jobs = 1000;
  const std::string sql =
      "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
      "excluded.value";
  int serial = 0;
  // The serial number is padded to 200 characters and differs in each call, while the key stays
  // the same. After the first insert, each statement therefore takes the conflict path and writes
  // a changed value.
  auto parameters = [&] { return store::Parameters{"theme", fmt::format("{:200}", ++serial)}; };

  auto folder = os::TemporaryFolder::create("zuvo-bench-").value();
  auto threaded = store::Store::open(folder.path() / "threaded.db", store::migrations_all()).value();
  // A database file of its own keeps the direct connection from contending with the threaded store
  // for locks.
  auto direct = store::store_open(folder.path() / "direct.db").value();
  store::Connection& connection = direct.connection;
  store::migrations_run(connection, folder.path() / "direct.db", store::migrations_all()).value();
  auto run_directly = [&] {
    for (int job = 0; job < jobs; ++job) {
      connection.transaction([&] { return connection.execute(sql, parameters()); }).value();
    }
  };

  bench::compare(
      "a job through the store's thread / the same transaction run directly", 1.3,
      [&] {
        for (int job = 0; job < jobs; ++job) threaded->execute(sql, parameters()).value();
      },
      run_directly, 20);

  double transactions = bench::seconds(run_directly, 20);
  // Gives the ratio that a thread costs by sleeping and waking alone, to be read beside the row
  // above. Both times cover 1,000 jobs: 20 ms of transactions and 4 ms of hand-offs would print
  // 1.20.
  bench::report("the transaction and a bare hand-off to a sleeping thread / the transaction",
                (transactions + sleeping_hand_off_seconds(jobs)) / transactions);
}
