/*
 * Walks a tree with a shared stack of tasks, each a run of children of one listed folder. A thread
 * takes a task, visits entries without holding the lock until it meets a folder to enter, lists
 * that folder, and puts both the remainder and the new children on the stack. The serial and the
 * parallel walk run the same loop and differ in the number of threads. Folders are immutable once
 * made, so threads share them freely; the stack and the busy count belong to the mutex.
 */
#include "os/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "os/descriptor.h"
#include "os/ignore_stack.h"

namespace zuvo::os {
namespace {

// Small enough to spread one large folder over all threads, large enough to keep them off the lock.
constexpr size_t entries_per_task = 32;

struct Child {
  std::string name;
  FileKind kind;
};

// Held by every task cut from it, and freed with the last of them.
struct Folder {
  std::string path;  // ends in "/"
  size_t depth;
  std::vector<Child> children;
  IgnoreStack ignores;
};

// A run of a folder's children that is still to be visited.
struct Task {
  std::shared_ptr<const Folder> folder;
  size_t next;
  size_t end;
};

FileKind kind_of(int folder, const dirent64& entry) {
  auto type = entry.d_type;
  struct stat status;
  // Some file systems do not report a type in the listing, which then takes a call of its own.
  // Links are not followed here, so one to a folder stays a link. If the call fails, the kind is
  // Other.
  if (type == DT_UNKNOWN && ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
    type = IFTODT(status.st_mode);
  }
  if (type == DT_REG) return FileKind::File;
  if (type == DT_DIR) return FileKind::Folder;
  return type == DT_LNK ? FileKind::Link : FileKind::Other;
}

std::vector<Child> list_children(const std::string& path, int extra_flags) {
  std::vector<Child> children;
  Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra_flags));
  if (!folder) return children;

  alignas(dirent64) char buffer[32 << 10];
  // Each call fills the buffer with records of varying length, and `d_reclen` leads to the next. 0
  // marks the end and a negative size an error; either way, what was read so far is returned.
  for (ssize_t size; (size = ::getdents64(folder.get(), buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") children.push_back({std::string(name), kind_of(folder.get(), *entry)});
    }
  }
  return children;
}

std::shared_ptr<const Folder> make_folder(std::string path, size_t depth, std::vector<Child> children,
                                          const IgnoreStack& outer) {
  IgnoreStack::Markers markers;
  // All names are looked at before any child is visited, because an ignore file applies to its
  // siblings wherever it stands in the listing.
  for (const auto& child : children) markers.notice(child.name);
  auto ignores = outer.entering(path, markers);
  return std::make_shared<const Folder>(std::move(path), depth, std::move(children), std::move(ignores));
}

bool is_larger(const WalkEntry& file, uint64_t limit) {
  struct stat status;
  // A file whose size cannot be read does not count as larger, and so stays in the walk.
  return ::lstat(file.path.data(), &status) == 0 && static_cast<uint64_t>(status.st_size) > limit;
}

bool passes_rules(const WalkEntry& entry, const WalkOptions& options, const IgnoreStack& ignores) {
  auto overridden = options.overrides.match(entry.relative, entry.is_folder());
  if (overridden != IgnoreRules::Match::None) return overridden == IgnoreRules::Match::Plain;
  // Folders go on to the remaining rules, since files that match a plain pattern may lie below
  // them.
  if (options.overrides.has_plain_rule() && !entry.is_folder()) return false;
  if (!options.include_hidden && entry.name.starts_with('.')) return false;
  return !ignores.ignores(entry.path, entry.is_folder());
}

bool is_admitted(const WalkEntry& entry, const WalkOptions& options, const IgnoreStack& ignores) {
  if (options.filter && !options.filter(entry)) return false;
  if (!passes_rules(entry, options, ignores)) return false;
  // Comes last because it costs a system call, which entries already refused are spared.
  return !(options.max_file_size && entry.is_file() && is_larger(entry, *options.max_file_size));
}

// The work of one walk, as a stack that any number of threads take from. A thread that meets a folder puts
// back the rest of its task and then the folder's children, so a single thread goes depth first.
class Walker {
 public:
  Walker(const Path& root, const WalkOptions& options, const Cancel& cancel)
      : options_(options), cancel_(cancel) {
    std::error_code ignored;
    // Joining with "" makes the path end in "/", so that its length is what to cut off for a
    // relative path: with the root "/p/", "/p/a/x" becomes "a/x".
    auto path = (std::filesystem::absolute(root, ignored) / "").string();
    root_length_ = path.size();
    if (!may_enter(0)) return;
    auto above = IgnoreStack::above(path, options.use_git_rules);
    // Needs no lock, as no other thread knows the walker yet. The root is opened without
    // O_NOFOLLOW, so it may itself be a link.
    push_children(make_folder(path, 0, list_children(path, 0), above));
  }

  void work(const WalkVisitor& visitor) {
    std::string path;
    std::unique_lock lock(mutex_);
    while (true) {
      // An empty stack does not mean the end while some thread is busy, for that thread may still
      // push a folder's children. With nobody busy, nothing more can come.
      changed_.wait(lock, [&] { return !tasks_.empty() || busy_ == 0 || stopped_; });
      if (tasks_.empty() || stopped_) return;
      auto task = std::move(tasks_.back());
      tasks_.pop_back();
      ++busy_;

      lock.unlock();
      auto entered = visit_until_folder(task, visitor, path);
      lock.lock();

      --busy_;
      // The order matters: the children land on top of the remainder and are taken first.
      if (task.next < task.end) tasks_.push_back(std::move(task));
      if (entered) push_children(entered);
      // Wakes the waiting threads for new tasks, and also for the end, which they can detect only
      // by checking again.
      changed_.notify_all();
    }
  }

  bool completed() const { return !stopped_; }

 private:
  bool may_enter(size_t depth) const { return !options_.max_depth || depth < *options_.max_depth; }

  void push_children(const std::shared_ptr<const Folder>& folder) {
    // Goes backwards so that the first run ends on top. 70 children are pushed as [38, 70), [6,
    // 38) and [0, 6), and then visited from 0 upwards.
    for (size_t end = folder->children.size(); end > 0;) {
      size_t begin = end - std::min(end, entries_per_task);
      tasks_.push_back({folder, begin, end});
      end = begin;
    }
  }

  // Returns the folder at which the task was interrupted, if any.
  std::shared_ptr<const Folder> visit_until_folder(Task& task, const WalkVisitor& visitor,
                                                   std::string& path) {
    const auto& folder = *task.folder;
    while (task.next < task.end && !stopped_) {
      // Moves on before the visit, so a task put back at a folder resumes after it.
      const auto& child = folder.children[task.next++];
      // One string per thread is reused for all entries; the views in `entry` hold until the next
      // round.
      std::string_view full = path.assign(folder.path).append(child.name);
      WalkEntry entry{full, full.substr(root_length_), child.name, child.kind, folder.depth + 1};
      if (!is_admitted(entry, options_, folder.ignores)) continue;

      if (cancel_.cancelled() || visitor(entry) == Walk::Stop) {
        stopped_ = true;
      } else if (entry.is_folder() && may_enter(entry.depth)) {
        // O_NOFOLLOW guards against a folder that was replaced by a link since it was listed.
        return make_folder(path + '/', entry.depth, list_children(path, O_NOFOLLOW), folder.ignores);
      }
    }
    return nullptr;
  }

  const WalkOptions& options_;
  const Cancel& cancel_;
  size_t root_length_;
  // Atomic because the visiting loop reads and sets it without the lock.
  std::atomic<bool> stopped_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Task> tasks_;
  size_t busy_ = 0;
};

}  // namespace

bool walk(const Path& root, const WalkOptions& options, const Cancel& cancel, const WalkVisitor& visitor) {
  Walker walker(root, options, cancel);
  walker.work(visitor);
  return walker.completed();
}

bool walk_parallel(const Path& root, const WalkOptions& options, size_t threads, const Cancel& cancel,
                   const std::function<WalkVisitor()>& make_visitor) {
  Walker walker(root, options, cancel);
  {
    // The inner scope joins the threads before the result is read and the walker goes away. With
    // `threads` at 0 or 1 none are started, and the caller does all the work.
    std::vector<std::jthread> others;
    for (size_t started = 1; started < threads; ++started) {
      others.emplace_back([&walker, visitor = make_visitor()] { walker.work(visitor); });
    }
    walker.work(make_visitor());
  }
  return walker.completed();
}

}  // namespace zuvo::os
