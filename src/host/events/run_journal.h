// The events of recent runs on disk, so that they can be replayed after a restart or a crash. A run's file is
// a header line, a line for each event and, if the run ended, {"finished":true}. The journal is a best
// effort: no failure of it is reported.
#pragma once

#include <functional>
#include <map>

#include "base/task/channel.h"
#include "base/task/task_group.h"
#include "host/events/replay_buffer.h"
#include "os/file.h"

namespace zuvo::host {

inline constexpr std::size_t max_remembered_runs = 20;

struct JournalRun {
  Path file;
  std::string run_id;
  std::string conversation_id;
  ReplayBuffer events;
  std::uint64_t next_seq = 1;
  bool finished = false;
};

// The newest runs, oldest first. Deletes the files of older ones, and those that are too large.
std::vector<JournalRun> run_journal_load(const Path& folder);

// Where the journal writes a run's events.
Path run_journal_file(const Path& folder, const std::string& run_id);
// One run as its file holds it, if the file is there.
std::optional<JournalRun> run_journal_read(const Path& file);

// Writes on a thread of its own, so no call waits. Any thread may call it. All is written when it ends.
class RunJournal {
 public:
  // Called on the writer's thread, also while the journal ends, once the file of a finished run holds every
  // line that it was given. A run whose file could not be written whole is not stored.
  using Stored = std::function<void(const std::string& run_id)>;

  explicit RunJournal(Path folder, Stored stored = {});
  ~RunJournal();

  void start(const std::string& run_id, const std::string& conversation_id);
  // Dropped unless the run is started and not yet finished.
  void append(const std::string& run_id, std::string line);
  void finish(const std::string& run_id);

 private:
  enum class Step { Start, Append, Finish };
  struct Message {
    Step step;
    std::string run_id;
    std::string line;
  };
  struct OpenFile {
    void flush();

    os::File file;
    std::string unwritten;
    bool whole = true;
  };

  void write_until_closed();
  void take(const Message& message);

  const Path folder_;
  const Stored stored_;
  std::map<std::string, OpenFile> files_;  // the writer's own
  Channel<Message> queue_{Channel<Message>::unbounded};
  TaskGroup writer_;
};

}  // namespace zuvo::host
