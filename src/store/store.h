// An encrypted database and the one thread that uses it. Any thread may send it jobs; they run one at a
// time, in order, and each call waits for its answer.
//
//   auto store = TRY(Store::open(folder / "zuvo-agent.db", migrations_all()));
//   TRY(store->execute("DELETE FROM hook_trust WHERE file = ?1", {file}));
//   auto agents = read_rows(TRY(store->query(sql, {root})), bg_agent_row_read);
//
// A token only ends the caller's wait: a job that is already queued runs all the same.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "base/task/channel.h"
#include "base/task/one_shot.h"
#include "base/task/semaphore.h"
#include "base/task/spin.h"
#include "store/migrations.h"
#include "store/open.h"

namespace zuvo::store {

class Store {
 public:
  // Opens the database as store_open does, applies the migrations and starts the thread.
  static StoreResult<std::unique_ptr<Store>> open(const Path& path, Migrations migrations);

  // Starts the thread on a database that is open and up to date.
  static StoreResult<std::unique_ptr<Store>> start(OpenDatabase database);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() { close(); }

  // One statement in a transaction of its own. Gives the number of rows that it changed.
  StoreResult<uint64_t> execute(std::string sql, Parameters parameters = {}, const Cancel& cancel = {});
  StoreResult<uint64_t> execute(Statement statement, const Cancel& cancel = {});

  // One statement and all its rows; put a LIMIT on what may be large.
  StoreResult<Rows> query(std::string sql, Parameters parameters = {}, const Cancel& cancel = {});

  // All of the statements, or none of them.
  StoreResult<> execute_batch(std::vector<Statement> statements, const Cancel& cancel = {});

  // For writes that depend on reads: runs `work(connection)` on the store's thread as Connection::transaction
  // does. Every other job waits meanwhile, so it must be brief and must not call this store.
  template <class Work>
  std::invoke_result_t<Work, Connection&> transaction(Work work) {
    return submit(
        [&](Connection& connection) { return connection.transaction([&] { return work(connection); }); }, {});
  }

  // Serves the jobs that are queued, then closes the database and unlocks the data folder. Later jobs fail
  // with "Actor closed". Only the store's owner calls this.
  void close();

 private:
  static constexpr size_t queue_capacity = 100;

  // A transaction takes tens of microseconds, and waking a sleeping thread costs about as much again, more on
  // a busy machine. So a caller spins a while for its answer, and the thread for the next job, before either
  // sleeps.
  static constexpr std::chrono::microseconds answer_spin{200};
  static constexpr std::chrono::microseconds next_job_spin{50};

  using Task = std::move_only_function<void(Connection&)>;

  struct Job {
    Semaphore::Permit room;
    Task task;
  };

  Store() = default;

  template <class Work>
  std::invoke_result_t<Work, Connection&> submit(Work work, const Cancel& cancel) {
    OneShot<std::invoke_result_t<Work, Connection&>> reply;
    TRY(enqueue([reply, work = std::move(work)](Connection& connection) { reply.send(work(connection)); },
                cancel));
    spin_until([&] { return reply.settled(); }, answer_spin);
    auto answer = reply.receive(cancel);
    if (!answer) return interrupted();
    return *std::move(answer);
  }

  static std::unexpected<StoreError> interrupted();
  StoreResult<> enqueue(Task task, const Cancel& cancel);
  void serve(OpenDatabase database);

  Semaphore room_{queue_capacity};  // bounds the queue, and lets senders in in the order they came
  Channel<Job> queue_{queue_capacity};
  std::atomic<std::int64_t> queued_ = 0;  // what the thread spins on; the queue itself is authoritative
  std::thread thread_;
};

}  // namespace zuvo::store
