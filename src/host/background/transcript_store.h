// What background agents did, kept in the store for the user to read later. Lines are gathered in memory,
// where deltas merge, and a thread of its own stores them in batches. Safe to call from any thread; recording
// never waits for the store.
#pragma once

#include <map>
#include <set>

#include "base/task/task_group.h"
#include "host/events/delta_stream.h"
#include "store/store.h"

namespace zuvo::host {

struct TranscriptLimits {
  std::size_t run_bytes = 16 * 1024 * 1024;
  std::size_t line_bytes = 256 * 1024;
  std::size_t image_bytes = 1024 * 1024;
  std::size_t agents_kept = 100;
};

class TranscriptStore {
 public:
  explicit TranscriptStore(store::Store& store, TranscriptLimits limits = {});
  // Stores what is pending.
  ~TranscriptStore();

  // Only the lines of a run that is bound to an agent are kept, so bind it before it starts.
  void bind(const std::string& run_id, const std::string& agent_id);
  void record(const std::string& run_id, const json::Value& line);
  void finish(const std::string& run_id);

  // Returns when all that was recorded is stored. What could not be stored is tried again next time.
  void flush();

  // Deletes the agent's lines in one transaction with `also`. None of its lines is ever stored afterwards.
  store::StoreResult<> forget(const std::string& agent_id, store::Statement also);

  // These read the store, so flush first.
  store::StoreResult<std::vector<json::Value>> lines_after(const std::string& agent_id, std::uint64_t seq);
  store::StoreResult<bool> is_truncated(const std::string& agent_id);

 private:
  struct Entry {
    json::Value line;
    std::optional<DeltaStream> stream;
    std::size_t bytes = 0;
  };
  struct Batch {
    std::vector<Entry> entries;
    bool marks_truncation = false;

    bool empty() const { return entries.empty() && !marks_truncation; }
  };
  struct RunTranscript {
    std::string agent_id;
    Batch pending;
    std::size_t recorded_since_flush = 0;
    std::size_t total_bytes = 0;
    bool truncated = false;
    bool stored_before = false;
    bool finished = false;  // let go of once all its lines are stored
  };

  void keep(RunTranscript& run, Entry entry) const;
  bool merge(RunTranscript& run, Entry& entry) const;
  static void mark_truncated(RunTranscript& run);

  void write_periodically();
  void flush_run(const std::string& run_id);
  store::StoreResult<> write(const std::string& agent_id, const Batch& batch);
  store::StoreResult<> prune();

  store::Store& store_;
  const TranscriptLimits limits_;

  std::mutex flushing_;  // taken before the other mutex, and held while the store is written
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, RunTranscript> runs_;
  std::set<std::string> forgotten_agents_;
  bool has_pending_ = false;
  bool is_urgent_ = false;

  TaskGroup writer_;
};

}  // namespace zuvo::host
