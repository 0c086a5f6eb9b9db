/*
 * Turns calls into closures over the connection, queues them and has one thread run them in turn.
 * That thread's function owns the database, so the connection closes when serve() returns. A job
 * holds a permit while it is queued, which makes senders wait for room before they reach the
 * channel.
 */
#include "store/store.h"

#include <system_error>

namespace zuvo::store {

StoreResult<std::unique_ptr<Store>> Store::open(const Path& path, Migrations migrations) {
  auto database = TRY(store_open(path));
  // Runs on the caller's thread before the store's own exists, so no job meets an older schema.
  TRY(migrations_run(database.connection, path, migrations));
  return start(std::move(database));
}

StoreResult<std::unique_ptr<Store>> Store::start(OpenDatabase database) {
  std::unique_ptr<Store> store(new Store);
  try {
    // The thread keeps a raw pointer to the store; the heap allocation keeps that address valid
    // while the unique_ptr moves.
    store->thread_ = std::thread(&Store::serve, store.get(), std::move(database));
  } catch (const std::system_error&) {
    return migration_error("failed to spawn thread");
  }
  return store;
}

void Store::close() {
  queue_.close();
  // The destructor closes again after an explicit close(), when there is nothing left to join.
  if (thread_.joinable()) thread_.join();
}

StoreResult<uint64_t> Store::execute(std::string sql, Parameters parameters, const Cancel& cancel) {
  return execute(Statement{std::move(sql), std::move(parameters)}, cancel);
}

StoreResult<uint64_t> Store::execute(Statement statement, const Cancel& cancel) {
  return submit(
      [statement = std::move(statement)](Connection& connection) {
        return connection.transaction(
            [&] { return connection.execute(statement.sql, statement.parameters); });
      },
      cancel);
}

StoreResult<Rows> Store::query(std::string sql, Parameters parameters, const Cancel& cancel) {
  return submit([sql = std::move(sql), parameters = std::move(parameters)](
                    Connection& connection) { return connection.query(sql, parameters); },
                cancel);
}

StoreResult<> Store::execute_batch(std::vector<Statement> statements, const Cancel& cancel) {
  return submit(
      [statements = std::move(statements)](Connection& connection) {
        return connection.transaction([&]() -> StoreResult<> {
          for (const auto& [sql, parameters] : statements) TRY(connection.execute(sql, parameters));
          return {};
        });
      },
      cancel);
}

std::unexpected<StoreError> Store::interrupted() {
  return database_error("interrupted");
}

StoreResult<> Store::enqueue(Task task, const Cancel& cancel) {
  auto room = room_.acquire(cancel);
  if (!room) return interrupted();
  if (!queue_.try_send({*std::move(room), std::move(task)})) return migration_error("Actor closed");
  // Counted after the send, so the thread may take the job first and bring the count to -1 for a
  // moment; hence the signed type.
  queued_.fetch_add(1, std::memory_order_release);
  return {};
}

void Store::serve(OpenDatabase database) {
  const Cancel never;
  for (;;) {
    // Falls through when the spin runs out, and the receive below then sleeps until a job comes or
    // the queue closes.
    spin_until([this] { return queued_.load(std::memory_order_acquire) > 0; }, next_job_spin);
    auto job = queue_.receive(never);
    if (!job) return;
    queued_.fetch_sub(1, std::memory_order_relaxed);
    Task task = std::move(job->task);
    job.reset();  // makes room for the next sender while this one's task runs
    task(database.connection);
  }
}

}  // namespace zuvo::store
