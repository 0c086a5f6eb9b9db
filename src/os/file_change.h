// A change to several files and folders that a crash leaves whole or undone.
//
// Everything new is written into a hidden staging folder beside its place, so that a rename never crosses a
// file system and no loader sees half of it. commit() syncs it all, notes in an intent record which renames
// make the change, and makes them: first what is replaced or removed goes aside into the staging folder,
// then what is new takes its place. If the process dies on the way, finish_interrupted_changes() at the
// next start reads the record and makes the rest of the renames (after the record was written) or undoes
// the change (before). A change that is given up or fails leaves everything as it was.
//
// One object belongs to one thread. Changes to the same places must take turns; the callers' locks see to
// that.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "base/result.h"
#include "os/file.h"

namespace zuvo::os {

// What a change does at each of its steps that touch the disk. A change takes `durable()` unless it is given
// another: that one goes on at every step and syncs what it wrote, and serves any number of threads. A test
// gives one that cuts the change off where a crash of the process would.
class ChangeSteps {
 public:
  static ChangeSteps& durable();

  virtual ~ChangeSteps() = default;
  // Asked before each step. False stops the change there and leaves the disk as a crash would.
  virtual bool go_on() = 0;
  // Whether what is written is synced to the disk, which only a power cut needs: the page cache outlives a
  // crash of the process alone.
  virtual bool syncs() const = 0;
};

// Whether a change may put something where something is already.
enum class Placement { New, Replace };

// Whether a change fails when something that it removes cannot be moved aside, or leaves that in place and
// goes ahead with the rest.
enum class Removal { Required, IfPossible };

// How far a change has got, as its intent record says (file_change.cpp).
enum class ChangePhase;

class FileChange {
 public:
  // The intent record goes into `journal`, the folder that finish_interrupted_changes() reads. Without a
  // journal, only a crash is left unmended: a failure is still undone. `steps` must outlive the change.
  static Result<FileChange> begin(std::optional<Path> journal, ChangeSteps& steps = ChangeSteps::durable());

  FileChange(FileChange&& other) noexcept;
  FileChange& operator=(FileChange&&) = delete;
  ~FileChange();  // undoes what was not committed

  // An empty folder to fill, which will take the place of `target`. A New one fails at commit() with EEXIST
  // if the name was taken meanwhile.
  Result<Path> add_folder(const Path& target, Placement placement);
  Result<> add_file(const Path& target, std::string_view bytes, Placement placement,
                    Access access = Access::Ordinary);
  // A folder is removed with all that is in it; a link, never its target.
  Result<> remove(const Path& target, Removal removal = Removal::Required);

  // Whether nothing will be at `target` once the change so far is made.
  bool is_free(const Path& target) const;

  Result<> commit();
  // What commit() left in place of what was to be removed if possible.
  const std::vector<Path>& left_in_place() const { return left_in_place_; }

  struct Move {
    Path target;
    std::optional<Path> staged;  // what takes its place
    std::optional<Path> aside;   // where what was there goes
    bool if_possible = false;    // a removal that may be left undone
    JSON_RECORD(Move);
  };

 private:
  enum class State { Open, Committing, Stopped, Done };

  FileChange(ChangeSteps& steps, std::optional<Path> record, std::optional<FileLock> lock, std::string id);

  Result<Path> staging_place(const Path& target);
  Result<Path> stage(const Path& target, Placement placement,
                     const std::function<Result<>(const Path&)>& make);
  Result<> save_record(ChangePhase phase);
  Result<> step();
  Result<> make_moves();
  void undo();
  void finish();

  ChangeSteps* steps_;
  std::optional<Path> record_;
  std::optional<FileLock> lock_;
  std::string id_;
  std::vector<Path> staging_folders_;
  std::vector<Move> moves_;
  std::map<Path, size_t> move_of_;  // by target
  std::vector<Path> left_in_place_;
  size_t staged_count_ = 0;  // names the items in the staging folders
  State state_ = State::Open;
};

// What the start-up mended of changes that a crash cut off.
struct ChangeRecovery {
  size_t finished = 0;
  size_t undone = 0;
  size_t staging_removed = 0;  // staging folders that no record named
  std::vector<Path> left;      // records that could not be used, left with all that they name

  bool operator==(const ChangeRecovery&) const = default;
  ChangeRecovery& operator+=(const ChangeRecovery& other);
};

// Finishes or undoes what the records in `journal` say, then removes the staging folders directly in
// `folders` that no live change owns. Changes of a running process are left alone. A record that cannot be
// read, is of another version, or names a place that `owns` refuses is left, and so is all that it names.
ChangeRecovery finish_interrupted_changes(const Path& journal, std::span<const Path> folders,
                                          const std::function<bool(const Path&)>& owns);

}  // namespace zuvo::os
