/*
 * Writes the lines of each run to a file of its own on one writer thread, and reads such files
 * back. The public calls only queue messages. The writer takes these in batches, gathers the lines
 * for each open file and writes them together. One queue and one thread keep the lines in the
 * order they were queued, and files_ needs no lock.
 */
#include "host/events/run_journal.h"

#include <algorithm>

#include "base/text.h"
#include "base/uuid.h"
#include "os/folder.h"
#include "protocol/event_line.h"

namespace zuvo::host {
namespace {

constexpr char extension[] = ".ndjson";
constexpr std::uint64_t max_file_bytes = 20 * 1024 * 1024;
constexpr Duration write_pause = 2ms;

std::vector<Path> keep_newest_files(const Path& folder) {
  std::vector<std::pair<std::chrono::system_clock::time_point, Path>> files;
  for (const auto& entry : os::list_folder_readable(folder)) {
    auto path = folder / entry.name;
    auto info = os::file_info(path);
    if (path.extension() != extension || !info) continue;
    if (info->size > max_file_bytes) {
      std::ignore = os::remove_file(path);
    } else {
      files.emplace_back(info->modified, std::move(path));
    }
  }
  // Sorts by time of change and then by path, so the result is oldest first, the order in which
  // the hub lists its runs.
  std::ranges::sort(files);

  std::vector<Path> newest;
  for (std::size_t index = 0; index < files.size(); ++index) {
    // Of 23 files, indexes 0 to 2 see 23, 22 and 21 left and are deleted. Index 3 sees 20 and is
    // kept.
    if (files.size() - index > max_remembered_runs) {
      std::ignore = os::remove_file(files[index].second);
    } else {
      newest.push_back(files[index].second);
    }
  }
  return newest;
}

Path file_of(const Path& folder, const std::string& run_id) {
  return folder / (run_id + extension);
}

std::optional<JournalRun> read_run(const Path& file) {
  // A file that cannot be read counts as empty, has no valid header and so gives no run.
  auto bytes = os::read_bytes(file).value_or("");
  auto lines = text::split(bytes, "\n");
  auto header = json::parse(lines.front()).value_or(nullptr);
  auto run_id = parse_uuid(json::View(header)["run_id"].text_or());
  auto conversation_id = parse_uuid(json::View(header)["conversation_id"].text_or());
  if (!run_id || !conversation_id) return std::nullopt;

  JournalRun run{.file = file, .run_id = *run_id, .conversation_id = *conversation_id};
  for (auto text : std::span(lines).subspan(1)) {
    auto line = json::parse(text);
    if (!line) continue;  // a crash may have cut it anywhere, even inside a character
    if (json::View(*line)["finished"].is_true()) {
      run.finished = true;
    } else {
      // Takes the highest number, whatever the order of the lines. A line without a number counts
      // as 0 and changes nothing.
      run.next_seq = std::max(run.next_seq, protocol::event_line_seq(*line) + 1);
      run.events.add(*std::move(line));
    }
  }
  return run;
}

}  // namespace

std::vector<JournalRun> run_journal_load(const Path& folder) {
  std::vector<JournalRun> runs;
  for (const auto& file : keep_newest_files(folder))
    if (auto run = read_run(file)) runs.push_back(*std::move(run));
  return runs;
}

Path run_journal_file(const Path& folder, const std::string& run_id) {
  return file_of(folder, run_id);
}

std::optional<JournalRun> run_journal_read(const Path& file) {
  return read_run(file);
}

RunJournal::RunJournal(Path folder, Stored stored) : folder_(std::move(folder)), stored_(std::move(stored)) {
  std::ignore = os::create_folders(folder_, os::Access::Private);
  writer_.spawn([this] { write_until_closed(); });
}

RunJournal::~RunJournal() {
  // The writer still takes what is queued, then gets an empty batch and ends. writer_ is declared
  // last and so destroyed first, while the queue and the files still exist.
  queue_.close();
}

void RunJournal::start(const std::string& run_id, const std::string& conversation_id) {
  auto header = json::object({{"conversation_id", conversation_id}, {"run_id", run_id}});
  queue_.try_send({Step::Start, run_id, json::write(header)});
}

void RunJournal::append(const std::string& run_id, std::string line) {
  queue_.try_send({Step::Append, run_id, std::move(line)});
}

void RunJournal::finish(const std::string& run_id) {
  queue_.try_send({Step::Finish, run_id, R"({"finished":true})"});
}

void RunJournal::OpenFile::flush() {
  // The lines are given up even if the write fails. The file then never counts as whole again, so
  // the hub is not told to drop its events.
  if (!unwritten.empty() && !file.write(std::exchange(unwritten, {}))) whole = false;
}

// A quiet run is on disk at once. The pause lets the lines of a busy one pile up into one write.
void RunJournal::write_until_closed() {
  const Cancel never;
  // This wait cannot be cancelled, so only the closing of the queue ends the loop and no queued
  // line is lost.
  for (auto batch = queue_.receive_all(never); !batch.empty(); batch = queue_.receive_all(never)) {
    for (const auto& message : batch) take(message);
    for (auto& [run_id, file] : files_) file.flush();
    writer_.token().sleep_for(write_pause);
  }
}

void RunJournal::take(const Message& message) {
  if (message.step == Step::Start) {
    // A run started again needs its old entry gone, since emplace would keep that one. If the new
    // file cannot be created there is no entry, and the run's lines are dropped below.
    files_.erase(message.run_id);
    if (auto file = os::File::create(file_of(folder_, message.run_id), os::Access::Private))
      files_.emplace(message.run_id, OpenFile{.file = *std::move(file)});
  }
  auto open = files_.find(message.run_id);
  if (open == files_.end()) return;
  open->second.unwritten.append(message.line).push_back('\n');
  if (message.step == Step::Finish) {
    open->second.flush();
    // Copied because erasing the entry destroys it. The callback comes last, when the finishing
    // line has been written.
    bool whole = open->second.whole;
    files_.erase(open);
    if (whole && stored_) stored_(message.run_id);
  }
}

}  // namespace zuvo::host
