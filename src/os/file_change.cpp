#include "os/file_change.h"

#include <algorithm>
#include <ranges>
#include <set>

#include "base/crypto.h"
#include "base/text.h"
#include "os/folder.h"

namespace zuvo::os {

// Before the renames a crash undoes the change, after them it finishes it, and a failure on the way asks
// for the renames made so far to be undone. An undone change goes back to staging, which is then only
// removed.
enum class ChangePhase { Staging, Committed, Undoing };
JSON_ENUM(ChangePhase, {Staging, "staging"}, {Committed, "committed"}, {Undoing, "undoing"});

namespace {

constexpr std::string_view staging_prefix = ".zuvo-change-";
// What the versions before the intent records left when they were cut off.
constexpr std::string_view old_staging_prefix = ".installing-";

constexpr std::string_view record_extension = ".json";
constexpr std::string_view lock_extension = ".lock";

// Raised when the record changes so that an older version would misread it. A record of another version is
// left for that version.
constexpr int record_version = 1;

struct IntentRecord {
  int version = record_version;
  ChangePhase phase = ChangePhase::Staging;
  std::vector<Path> staging;
  std::vector<FileChange::Move> moves;
  JSON_RECORD(IntentRecord);
};

void IntentRecord::describe(Fields& fields) {
  fields.optional("version", &Self::version);
  fields.required("phase", &Self::phase);
  fields.required("staging", &Self::staging);
  fields.optional("moves", &Self::moves);
}

class Durable final : public ChangeSteps {
 public:
  bool go_on() override { return true; }
  bool syncs() const override { return true; }
};

// Recovery at start-up always syncs: it runs once, and nothing stands in for its steps.
constexpr bool syncs_always = true;

Result<> sync_folder_if(bool syncs, const Path& folder) {
  return syncs ? sync_folder(folder) : Result<>();
}

Path lock_path(const Path& record) {
  return Path(record).replace_extension(lock_extension);
}

Result<> write_record(const Path& file, const IntentRecord& record, bool syncs) {
  TRY(replace_file(file, json::write(record), Access::Private));
  return sync_folder_if(syncs, file.parent_path());
}

// Whether the change that the lock file belongs to is running in some process. It took the lock before
// it made anything, and keeps it until all is done.
bool is_running(const Path& lock) {
  if (!name_is_taken(lock)) return false;
  auto held = FileLock::try_acquire(lock);
  return !held || !*held;
}

bool is_plain(const Path& path) {
  auto name = path.filename().native();
  return path.is_absolute() && path == path.lexically_normal() && !name.empty() && name != "." &&
         name != "..";
}

// A record comes from the disk, so it may be damaged or planted. It may only rename between a place that
// `owns` accepts and its own change's staging folder beside that place, and only remove such folders.
bool is_sound(const IntentRecord& record, std::string_view id, const std::function<bool(const Path&)>& owns) {
  if (record.version != record_version) return false;
  auto own_name = std::string(staging_prefix) + std::string(id);
  auto is_own_staging = [&](const Path& folder) {
    return is_plain(folder) && folder.filename() == own_name && owns(folder.parent_path());
  };
  if (!std::ranges::all_of(record.staging, is_own_staging)) return false;
  return std::ranges::all_of(record.moves, [&](const FileChange::Move& move) {
    auto beside_target = [&](const std::optional<Path>& item) {
      return !item || (is_plain(*item) &&
                       std::ranges::find(record.staging, item->parent_path()) != record.staging.end() &&
                       item->parent_path().parent_path() == move.target.parent_path());
    };
    return is_plain(move.target) && owns(move.target.parent_path()) && (move.staged || move.aside) &&
           beside_target(move.staged) && beside_target(move.aside);
  });
}

// Each of these can run again after a crash in the middle of it: where things are shows how far it got.
Result<> move_forward(const FileChange::Move& move) {
  // What cannot go aside stays where it is, and the rest of the change goes ahead.
  if (move.if_possible && !move.staged) {
    if (name_is_taken(move.target) && !name_is_taken(*move.aside)) {
      std::ignore = os::rename(move.target, *move.aside);
    }
    return {};
  }
  if (move.staged && !name_is_taken(*move.staged)) return {};
  if (move.aside && name_is_taken(move.target) && !name_is_taken(*move.aside)) {
    TRY(os::rename(move.target, *move.aside));
  }
  if (move.staged) TRY(rename_new(*move.staged, move.target));
  return {};
}

Result<> move_back(const FileChange::Move& move) {
  if (move.staged && !name_is_taken(*move.staged) && name_is_taken(move.target)) {
    TRY(os::rename(move.target, *move.staged));
  }
  if (move.aside && name_is_taken(*move.aside) && !name_is_taken(move.target)) {
    TRY(os::rename(*move.aside, move.target));
  }
  return {};
}

void sync_places(const std::vector<FileChange::Move>& moves, const std::vector<Path>& staging, bool syncs) {
  if (!syncs) return;
  std::set<Path> folders(staging.begin(), staging.end());
  for (const auto& move : moves) folders.insert(move.target.parent_path());
  for (const auto& folder : folders) std::ignore = sync_folder(folder);
}

void remove_staging(const std::vector<Path>& staging) {
  for (const auto& folder : staging) {
    if (name_is_taken(folder)) std::ignore = remove_tree(folder);
  }
}

void remove_record(const Path& record, bool syncs) {
  std::ignore = remove_file(record);
  std::ignore = remove_file(lock_path(record));
  std::ignore = sync_folder_if(syncs, record.parent_path());
}

enum class Outcome { Finished, Undone, Left };

Outcome recover(IntentRecord record, const Path& file) {
  auto outcome = Outcome::Undone;
  if (record.phase == ChangePhase::Committed) {
    outcome = Outcome::Finished;
    for (const auto& move : record.moves) {
      if (!move_forward(move)) outcome = Outcome::Undone;
    }
    // A rename that cannot be made now will not be made later: put back what can be. From here on, a
    // crash must not finish the change with what is being removed.
    if (outcome == Outcome::Undone) {
      record.phase = ChangePhase::Undoing;
      if (!write_record(file, record, syncs_always)) return Outcome::Left;
    }
  }
  if (record.phase == ChangePhase::Undoing) {
    // What cannot be put back stays in the staging folder, which stays too.
    for (const auto& move : record.moves | std::views::reverse) {
      if (!move_back(move)) return Outcome::Left;
    }
    sync_places(record.moves, record.staging, syncs_always);
    // Once what was put back is no longer in the staging folder, that must not be read as done.
    record.phase = ChangePhase::Staging;
    if (!write_record(file, record, syncs_always)) return Outcome::Left;
  }
  if (outcome == Outcome::Finished) sync_places(record.moves, record.staging, syncs_always);
  remove_staging(record.staging);
  return outcome;
}

bool is_staging_name(std::string_view name) {
  return name.starts_with(staging_prefix) || name.starts_with(old_staging_prefix);
}

// Finishes or undoes what each record says that no running change holds, and gives the ids of the changes
// whose staging must stay: those running, and those whose record is left.
std::set<std::string> recover_journal(const Path& journal, const std::function<bool(const Path&)>& owns,
                                      ChangeRecovery& recovery) {
  std::set<std::string> kept;
  for (const auto& entry : list_folder(journal).value_or(std::vector<FolderEntry>())) {
    auto id = text::strip_suffix(entry.name, record_extension);
    if (!id) continue;
    auto record_file = journal / entry.name;
    auto lock = FileLock::try_acquire(lock_path(record_file));
    if (!lock || !*lock) {
      kept.emplace(*id);
      continue;
    }
    auto text = read_text(record_file);
    if (!text && text.error().os_code == ENOENT) continue;  // its change ended meanwhile
    auto record = text ? json::read<IntentRecord>(*text) : Result<IntentRecord>(fail(text.error()));
    auto outcome = record && is_sound(*record, *id, owns) ? recover(*record, record_file) : Outcome::Left;
    if (outcome == Outcome::Left) {
      // What it names is not touched, for whatever wrote it may still need it.
      recovery.left.push_back(record_file);
      kept.emplace(*id);
      continue;
    }
    ++(outcome == Outcome::Finished ? recovery.finished : recovery.undone);
    remove_record(record_file, syncs_always);
  }

  // A crash can come between taking a lock and writing the record, or in the middle of writing it. A file
  // that is neither a lock nor a record may be the one a running change is writing.
  for (const auto& entry : list_folder(journal).value_or(std::vector<FolderEntry>())) {
    auto id = text::strip_suffix(entry.name, lock_extension);
    if (!id || kept.contains(std::string(*id))) continue;
    auto lock = FileLock::try_acquire(journal / entry.name);
    if (lock && *lock) {
      if (!name_is_taken(Path(journal / entry.name).replace_extension(record_extension))) {
        std::ignore = remove_file(journal / entry.name);
      }
    } else {
      kept.emplace(*id);
    }
  }
  if (!kept.empty()) return kept;
  for (const auto& entry : list_folder(journal).value_or(std::vector<FolderEntry>())) {
    if (!entry.name.ends_with(record_extension) && !entry.name.ends_with(lock_extension)) {
      std::ignore = remove_file(journal / entry.name);
    }
  }
  return kept;
}

}  // namespace

void FileChange::Move::describe(Fields& fields) {
  fields.required("target", &Self::target);
  fields.optional("staged", &Self::staged);
  fields.optional("aside", &Self::aside);
  fields.optional("ifPossible", &Self::if_possible).omit_empty();
}

ChangeSteps& ChangeSteps::durable() {
  static Durable steps;
  return steps;
}

FileChange::FileChange(ChangeSteps& steps, std::optional<Path> record, std::optional<FileLock> lock,
                       std::string id)
    : steps_(&steps), record_(std::move(record)), lock_(std::move(lock)), id_(std::move(id)) {}

FileChange::FileChange(FileChange&& other) noexcept
    : steps_(other.steps_),
      record_(std::move(other.record_)),
      lock_(std::move(other.lock_)),
      id_(std::move(other.id_)),
      staging_folders_(std::move(other.staging_folders_)),
      moves_(std::move(other.moves_)),
      move_of_(std::move(other.move_of_)),
      left_in_place_(std::move(other.left_in_place_)),
      staged_count_(other.staged_count_),
      state_(std::exchange(other.state_, State::Done)) {}

Result<FileChange> FileChange::begin(std::optional<Path> journal, ChangeSteps& steps) {
  auto id = random_hex(8);
  if (!journal) return FileChange(steps, std::nullopt, std::nullopt, std::move(id));

  TRY(create_folders(*journal, Access::Private));
  TRY(sync_folder_if(steps.syncs(), journal->parent_path()));  // a new journal folder's name
  auto record = *journal / (id + std::string(record_extension));
  auto lock = TRY(FileLock::try_acquire(lock_path(record)));
  if (!lock) return fail(Error::from_errno(EEXIST));
  FileChange change(steps, record, std::move(lock), std::move(id));
  TRY(change.save_record(ChangePhase::Staging));
  return std::move(change);
}

FileChange::~FileChange() {
  if (state_ == State::Open || state_ == State::Committing) undo();
}

Result<> FileChange::step() {
  if (state_ == State::Stopped) return fail("the change was stopped");
  if (!steps_->go_on()) {
    state_ = State::Stopped;
    return fail("the change was stopped");
  }
  return {};
}

Result<> FileChange::save_record(ChangePhase phase) {
  if (!record_) return {};
  TRY(step());
  return write_record(*record_, {.phase = phase, .staging = staging_folders_, .moves = moves_},
                      steps_->syncs());
}

Result<Path> FileChange::staging_place(const Path& target) {
  auto parent = target.parent_path();
  auto folder = parent / (std::string(staging_prefix) + id_);
  if (std::ranges::find(staging_folders_, folder) == staging_folders_.end()) {
    TRY(create_folders(parent));
    // Named in the record before it exists, so that a crash cannot leave it behind unnamed.
    staging_folders_.push_back(folder);
    TRY(save_record(ChangePhase::Staging));
    TRY(step());
    auto created = create_folder(folder, Access::Private);
    if (!created) {
      staging_folders_.pop_back();  // so that the next item beside it tries again
      return fail(created.error());
    }
  }
  return folder / std::to_string(staged_count_++);
}

Result<Path> FileChange::add_folder(const Path& target, Placement placement) {
  return stage(target, placement, [](const Path& place) { return create_folder(place); });
}

Result<> FileChange::add_file(const Path& target, std::string_view bytes, Placement placement,
                              Access access) {
  TRY(stage(target, placement, [&](const Path& place) { return write_file(place, bytes, access); }));
  return {};
}

Result<Path> FileChange::stage(const Path& target, Placement placement,
                               const std::function<Result<>(const Path&)>& make) {
  auto known = move_of_.find(target);
  if (known != move_of_.end() && moves_[known->second].staged) return fail(Error::from_errno(EEXIST));
  auto staged = TRY(staging_place(target));
  TRY(step());
  TRY(make(staged));
  if (known != move_of_.end()) {
    moves_[known->second].staged = staged;  // after its removal: it replaces what was there
    return staged;
  }
  Move move{.target = target, .staged = staged};
  if (placement == Placement::Replace) move.aside = Path(staged) += ".old";
  move_of_.emplace(target, moves_.size());
  moves_.push_back(std::move(move));
  return staged;
}

Result<> FileChange::remove(const Path& target, Removal removal) {
  if (is_free(target)) return {};
  if (move_of_.contains(target)) return fail(Error::from_errno(EBUSY));
  auto aside = TRY(staging_place(target));
  move_of_.emplace(target, moves_.size());
  moves_.push_back(
      {.target = target, .aside = Path(aside) += ".old", .if_possible = removal == Removal::IfPossible});
  return {};
}

bool FileChange::is_free(const Path& target) const {
  if (auto known = move_of_.find(target); known != move_of_.end()) return !moves_[known->second].staged;
  return !name_is_taken(target);
}

Result<> FileChange::commit() {
  if (state_ != State::Open) return fail("the change was stopped");
  for (const auto& move : moves_) {
    if (!move.staged) continue;
    TRY(step());
    if (steps_->syncs()) TRY(sync_tree(*move.staged));
  }
  // The names in each staging folder, and each staging folder's name beside its place.
  for (const auto& folder : staging_folders_) {
    TRY(sync_folder_if(steps_->syncs(), folder));
    TRY(sync_folder_if(steps_->syncs(), folder.parent_path()));
  }

  state_ = State::Committing;
  TRY(save_record(ChangePhase::Committed));
  TRY(make_moves());
  sync_places(moves_, staging_folders_, steps_->syncs());
  finish();
  return {};
}

Result<> FileChange::make_moves() {
  for (const auto& move : moves_) {
    auto moved = step();
    if (moved) moved = move_forward(move);
    if (moved && move.if_possible && !move.staged && name_is_taken(move.target)) {
      left_in_place_.push_back(move.target);
    }
    if (moved) continue;
    if (state_ == State::Committing) undo();
    return moved;
  }
  return {};
}

void FileChange::undo() {
  if (state_ == State::Stopped) return;
  if (state_ == State::Committing) {
    // The record says what a crash from here on must do. When it cannot say "undo", the next start goes
    // by what it says.
    if (!save_record(ChangePhase::Undoing)) return;
    for (const auto& move : moves_ | std::views::reverse) {
      if (!step() || !move_back(move)) return;
    }
    sync_places(moves_, staging_folders_, steps_->syncs());
    // Once what was put back is no longer in the staging folder, that must not be read as done.
    if (!save_record(ChangePhase::Staging)) return;
  }
  state_ = State::Open;
  finish();
}

void FileChange::finish() {
  if (!step()) return;
  remove_staging(staging_folders_);
  if (record_ && step()) remove_record(*record_, steps_->syncs());
  state_ = State::Done;
}

ChangeRecovery& ChangeRecovery::operator+=(const ChangeRecovery& other) {
  finished += other.finished;
  undone += other.undone;
  staging_removed += other.staging_removed;
  left.insert(left.end(), other.left.begin(), other.left.end());
  return *this;
}

ChangeRecovery finish_interrupted_changes(const Path& journal, std::span<const Path> folders,
                                          const std::function<bool(const Path&)>& owns) {
  ChangeRecovery recovery;
  auto kept = recover_journal(journal, owns, recovery);

  for (const auto& folder : folders) {
    for (const auto& entry : list_folder(folder).value_or(std::vector<FolderEntry>())) {
      if (entry.kind != FileKind::Folder || !is_staging_name(entry.name)) continue;
      if (auto id = text::strip_prefix(entry.name, staging_prefix)) {
        // A change that began after its journal was read has taken its lock by now.
        auto lock = lock_path(journal / (std::string(*id) + std::string(record_extension)));
        if (kept.contains(std::string(*id)) || is_running(lock)) continue;
      }
      if (remove_tree(folder / entry.name)) ++recovery.staging_removed;
    }
  }
  return recovery;
}

}  // namespace zuvo::os
