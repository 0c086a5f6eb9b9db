/*
 * Collects the event lines of background agents in memory and writes them to the store in batches
 * from a thread of its own. A run must be bound to an agent before its lines count; record() then
 * fits, merges and queues them, and flush() writes what is queued. Two locks are in play: one
 * guards the runs in memory, the other lets one flush or forget() work at a time and is taken
 * first. Lines that fail to be written return to the queue.
 */
#include "host/background/transcript_store.h"

#include "base/log.h"
#include "host/background/transcript_line.h"
#include "protocol/event_line.h"
#include "store/rows.h"

namespace zuvo::host {
namespace {

constexpr Duration flush_interval = 500ms;
constexpr std::size_t urgent_line_count = 200;
constexpr std::size_t page_size = 200'000;
// The row that says that something is missing. Events are numbered from 1.
constexpr int marker_seq = 0;

// A row that conflicts with a stored one is skipped and does not fail the whole batch.
constexpr char insert_row[] =
    "INSERT OR IGNORE INTO agent_transcripts (agent_id, seq, event, bytes) VALUES (?1, ?2, ?3, ?4)";

bool ends_run(const json::Value& line) {
  auto type = json::View(line)["type"].text();
  return type == protocol::RunComplete::tag.name || type == protocol::RunError::tag.name;
}

}  // namespace

TranscriptStore::TranscriptStore(store::Store& store, TranscriptLimits limits)
    : store_(store), limits_(limits) {
  writer_.spawn([this] { write_periodically(); });
}

// The writer has to end first; the last flush then takes whatever its loop left behind.
TranscriptStore::~TranscriptStore() {
  writer_.cancel();
  writer_.join();
  flush();
}

void TranscriptStore::bind(const std::string& run_id, const std::string& agent_id) {
  std::lock_guard lock(mutex_);
  // A bind that comes late must not bring a forgotten agent's transcript back.
  if (!forgotten_agents_.contains(agent_id)) runs_[run_id].agent_id = agent_id;
}

void TranscriptStore::record(const std::string& run_id, const json::Value& line) {
  std::lock_guard lock(mutex_);
  auto bound = runs_.find(run_id);
  if (bound == runs_.end()) return;
  auto& run = bound->second;

  // Fitting changes the line, so it works on a copy. Size and stream are taken afterwards, since
  // they must describe the fitted line.
  Entry entry{.line = line};
  auto fitted = transcript_line_fit(entry.line, limits_.line_bytes, limits_.image_bytes);
  if (fitted.lost_content) mark_truncated(run);
  entry.bytes = fitted.bytes;
  entry.stream = DeltaStream::of(entry.line);
  if (!merge(run, entry)) keep(run, std::move(entry));

  is_urgent_ |= ++run.recorded_since_flush >= urgent_line_count;
  // Wakes the writer for the first waiting line and again once a flush is urgent; the lines
  // between just join the batch.
  if (!std::exchange(has_pending_, true) || is_urgent_) changed_.notify_all();
}

void TranscriptStore::finish(const std::string& run_id) {
  std::lock_guard lock(mutex_);
  auto bound = runs_.find(run_id);
  if (bound == runs_.end()) return;
  bound->second.finished = true;
  // Set even if no line waits, because only a flush removes the finished run from memory.
  has_pending_ = is_urgent_ = true;
  changed_.notify_all();
}

// Appends a text delta to the last queued entry if both belong to the same stream. On false
// nothing has changed, and the caller queues the entry by itself.
bool TranscriptStore::merge(RunTranscript& run, Entry& entry) const {
  if (!entry.stream || run.pending.entries.empty()) return false;
  auto& last = run.pending.entries.back();
  const auto& piece = entry.stream->text_in(entry.line);
  if (last.stream != entry.stream || last.bytes + piece.size() > limits_.line_bytes) return false;
  // Merging must not be a way around the run's budget.
  if (run.total_bytes + entry.bytes > limits_.run_bytes) return false;
  last.stream->text_in(last.line).append(piece);
  // The merged entry takes the number of its latest piece: 5, 6 and 7 become one row numbered 7.
  if (auto seq = json::View(entry.line)["seq"]; seq.has_value()) last.line.get_object()["seq"] = seq.copy();
  last.bytes += piece.size();
  run.total_bytes += piece.size();
  return true;
}

void TranscriptStore::keep(RunTranscript& run, Entry entry) const {
  // The line that ends a run is kept even when the budget is spent, so a truncated transcript
  // still shows how the run ended.
  if (run.total_bytes + entry.bytes > limits_.run_bytes && !ends_run(entry.line)) return mark_truncated(run);
  run.total_bytes += entry.bytes;
  run.pending.entries.push_back(std::move(entry));
}

void TranscriptStore::mark_truncated(RunTranscript& run) {
  // Only the first loss in a run asks for the marker row.
  if (!std::exchange(run.truncated, true)) run.pending.marks_truncation = true;
}

// Waits without limit for something to write, then up to 500 ms more so that further lines share
// the batch. An urgent flush or a cancel cuts the second wait short.
void TranscriptStore::write_periodically() {
  const auto& stop = writer_.token();
  while (!stop.cancelled()) {
    {
      std::unique_lock lock(mutex_);
      stop.wait(changed_, lock, [&] { return has_pending_; });
    }
    auto gathering = stop.with_timeout(flush_interval);
    {
      std::unique_lock lock(mutex_);
      gathering.wait(changed_, lock, [&] { return is_urgent_; });
    }
    flush();
  }
}

void TranscriptStore::flush() {
  std::lock_guard one_at_a_time(flushing_);
  std::vector<std::string> run_ids;
  {
    std::lock_guard lock(mutex_);
    // Cleared before the writing starts, so that lines recorded during it raise the flags again.
    has_pending_ = is_urgent_ = false;
    for (const auto& [run_id, run] : runs_)
      if (!run.pending.empty()) run_ids.push_back(run_id);
  }
  for (const auto& run_id : run_ids) flush_run(run_id);

  std::lock_guard lock(mutex_);
  // A finished run whose write failed still has entries, so it stays for the next flush.
  std::erase_if(runs_, [](const auto& run) { return run.second.finished && run.second.pending.empty(); });
}

void TranscriptStore::flush_run(const std::string& run_id) {
  std::unique_lock lock(mutex_);
  auto& run = runs_[run_id];  // only a flush or forget() removes it, and both hold the flushing lock
  auto agent_id = run.agent_id;
  // The batch is taken out and the lock released, so that record() need not wait for the store.
  auto batch = std::exchange(run.pending, {});
  run.recorded_since_flush = 0;
  lock.unlock();

  auto written = write(agent_id, batch);
  lock.lock();
  if (!written) {
    log_line("could not save an agent transcript batch: {}", written.error().message());
    // Lines that came during the failed write go behind the older ones, which keeps them in order.
    // Their bytes were counted when they were queued, so the run's total stays as it is.
    std::ranges::move(run.pending.entries, std::back_inserter(batch.entries));
    batch.marks_truncation |= run.pending.marks_truncation;
    run.pending = std::move(batch);
    has_pending_ = true;
    return;
  }
  // Pruning follows only the first batch that a run gets stored, not each one.
  if (std::exchange(run.stored_before, true)) return;
  lock.unlock();
  if (auto pruned = prune(); !pruned)
    log_line("could not prune agent transcripts: {}", pruned.error().message());
}

store::StoreResult<> TranscriptStore::write(const std::string& agent_id, const Batch& batch) {
  std::vector<store::Statement> statements;
  for (const auto& entry : batch.entries) {
    auto text = json::write(entry.line);
    // Measured before the text is moved into the statement; the entry's own count is only an
    // estimate once pieces were merged.
    auto bytes = text.size();
    // The row's number is signed: a "seq" outside that range is no number here.
    auto seq = json::View(entry.line)["seq"].i64().value_or(0);
    statements.push_back({insert_row, {agent_id, seq, std::move(text), bytes}});
  }
  if (batch.marks_truncation)
    statements.push_back({insert_row, {agent_id, marker_seq, R"({"truncated":true})", 0}});
  return store_.execute_batch(std::move(statements));
}

store::StoreResult<> TranscriptStore::prune() {
  // Ranks agents from newest to oldest, those without a record last, and deletes all past the
  // offset. With two kept and agents created at 30, 20 and 10, the last one goes.
  TRY(
      store_.execute("DELETE FROM agent_transcripts WHERE agent_id IN ("
                     "SELECT t.agent_id FROM agent_transcripts t LEFT JOIN bg_agents b ON b.id = t.agent_id "
                     "GROUP BY t.agent_id "
                     "ORDER BY COALESCE(MAX(b.created_at), 0) DESC, t.agent_id LIMIT -1 OFFSET ?1)",
                     {limits_.agents_kept}));
  return {};
}

store::StoreResult<> TranscriptStore::forget(const std::string& agent_id, store::Statement also) {
  // Held until the rows are deleted, or a batch already on its way could be written after them.
  std::lock_guard no_flush(flushing_);
  {
    std::lock_guard lock(mutex_);
    forgotten_agents_.insert(agent_id);
    std::erase_if(runs_, [&](const auto& run) { return run.second.agent_id == agent_id; });
  }
  return store_.execute_batch({std::move(also), store::agent_transcript_delete(agent_id)});
}

store::StoreResult<std::vector<json::Value>> TranscriptStore::lines_after(const std::string& agent_id,
                                                                          std::uint64_t seq) {
  // The number is capped at what a signed column can hold. The marker row has number 0, so it is
  // not above any number asked for and stays out of the result.
  auto rows = TRY(store_.query(
      "SELECT event FROM agent_transcripts WHERE agent_id = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3",
      {agent_id, std::min<std::uint64_t>(seq, INT64_MAX), page_size}));
  std::vector<json::Value> lines;
  for (const auto& row : rows)
    if (auto line = json::parse(row.text(0).value_or(""))) lines.push_back(*std::move(line));
  return lines;
}

store::StoreResult<bool> TranscriptStore::is_truncated(const std::string& agent_id) {
  auto rows = TRY(store_.query("SELECT 1 FROM agent_transcripts WHERE agent_id = ?1 AND seq = ?2",
                               {agent_id, marker_seq}));
  return !rows.empty();
}

}  // namespace zuvo::host
