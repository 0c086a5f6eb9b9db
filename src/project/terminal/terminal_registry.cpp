/*
 * Keeps a text file of running shells, one line of tab-separated fields for each, and ends those
 * that a previous run left in it. Each change to the registry rewrites the whole file from the map
 * while the mutex is held, so the file follows the order of the changes. The sweep reads the lines
 * back, compares process start times before it kills by id, and then empties the file.
 */
#include "project/terminal/terminal_registry.h"

#include "base/log.h"
#include "base/text.h"
#include "base/uuid.h"
#include "os/folder.h"
#include "os/process_table.h"

namespace zuvo::terminal {
namespace {

// A session notes the time a moment after the system does.
constexpr std::int64_t start_time_tolerance_ms = 10'000;

// Separators within the text become spaces, so that an entry stays on one line: "a\tb" is written
// as "a b".
std::string format_line(const RegistryEntry& entry) {
  auto text = entry.text;
  std::ranges::replace_if(text, [](char byte) { return byte == '\t' || byte == '\r' || byte == '\n'; }, ' ');
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", entry.session_id, entry.workspace_id, entry.pid,
                     entry.group_pid, entry.started_at, text);
}

// The text is all that follows the fifth field, joined again, so tabs in it survive reading. With
// exactly five fields it is empty.
std::optional<RegistryEntry> parse_line(std::string_view line) {
  auto fields = text::split(line, "\t");
  if (fields.size() < 5) return std::nullopt;  // the label may be left out
  auto session_id = parse_uuid(fields[0]);
  auto workspace_id = parse_uuid(fields[1]);
  auto pid = text::parse_number<std::uint32_t>(fields[2]);
  auto group_pid = text::parse_number<std::uint32_t>(fields[3]);
  auto started_at = text::parse_number<std::int64_t>(fields[4]);
  if (!session_id || !workspace_id || !pid || !group_pid || !started_at) return std::nullopt;
  return RegistryEntry{*session_id, *workspace_id, *pid,
                       *group_pid,  *started_at,   text::join(std::span(fields).subspan(5), "\t")};
}

// Takes no lock: insert() and remove() call it with theirs held. An empty map empties the file.
void registry_file_write(const Path& file, const std::map<std::string, RegistryEntry>& entries) {
  std::string lines;
  for (const auto& [id, entry] : entries) lines += format_line(entry);
  std::ignore = os::create_folders(file.parent_path());
  auto temporary = Path(file).replace_extension("tmp");
  std::ignore = os::replace_file_through(file, temporary, lines, os::Access::Private);
}

// Tells a recorded shell from a later process with the same id. Both bounds are included: for an
// observed 100,000, a recorded 90,000 or 110,000 matches and 110,001 does not.
bool is_same_start(std::int64_t observed, std::int64_t recorded) {
  return recorded >= observed - start_time_tolerance_ms && recorded <= observed + start_time_tolerance_ms;
}

}  // namespace

void TerminalRegistry::insert(const RegistryEntry& entry) {
  std::lock_guard lock(mutex_);
  // A second insert for a session replaces its entry, so one with pid 0 can be followed by one
  // with the real id.
  entries_[entry.session_id] = entry;
  registry_file_write(file_, entries_);
}

void TerminalRegistry::remove(const std::string& session_id) {
  std::lock_guard lock(mutex_);
  if (entries_.erase(session_id) > 0) registry_file_write(file_, entries_);
}

std::vector<RegistryEntry> registry_file_read(const Path& file) {
  auto content = os::read_text(file).value_or("");
  std::vector<RegistryEntry> entries;
  for (auto line : text::lines(content)) {
    if (auto entry = parse_line(line)) entries.push_back(*std::move(entry));
  }
  return entries;
}

PtySweepReport terminal_orphans_reap(const Path& file) {
  PtySweepReport report;
  std::size_t groups_ended = 0;
  for (const auto& entry : registry_file_read(file)) {
    if (entry.pid == 0) {
      // The previous run ended between starting the shell and noting its id.
      auto found =
          os::processes_with_environment_entry(fmt::format("{}={}", session_variable, entry.session_id));
      for (int pid : found) {
        os::kill_process_tree(pid);
        report.ended.push_back(static_cast<std::uint32_t>(pid));
      }
      // Several processes of one session count as one group, though each is listed in the report.
      groups_ended += found.empty() ? 0 : 1;
      continue;
    }
    auto pid = static_cast<int>(entry.pid);
    auto started_at = os::process_start_time(pid);
    if (!started_at) {
      report.gone.push_back(entry.pid);
    } else if (!is_same_start(*started_at, entry.started_at)) {
      report.reused.push_back(entry.pid);
    } else {
      os::kill_process_tree(pid);
      report.ended.push_back(entry.pid);
      ++groups_ended;
    }
  }
  // Emptied only after the loop, so a sweep that is cut short leaves its entries for the next one.
  registry_file_write(file, {});
  if (groups_ended > 0)
    log_line("ended {} orphaned terminal process group(s) from a previous run", groups_ended);
  return report;
}

}  // namespace zuvo::terminal
