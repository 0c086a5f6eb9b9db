/*
 * Watches folders through inotify and reports changes to chosen files in them. watch() sets which
 * folders and names count, while a thread begun by start() waits in run(), has changed_files()
 * pick out the names that matter, and calls `changed_`. The mutex guards the folder map that both
 * sides use.
 */
#include "os/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "os/pipe.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

// Creation is not among these, so a new file is reported when its writer closes it, not while it
// is still empty.
constexpr std::uint32_t folder_events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

}  // namespace

Result<std::unique_ptr<FileWatch>> FileWatch::start(Changed changed) {
  auto inotify = Descriptor(TRY(system_call([] { return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); })));
  auto watch = std::unique_ptr<FileWatch>(new FileWatch(std::move(inotify), std::move(changed)));
  // The thread holds a plain pointer to the watch, which stays valid because the destructor joins
  // the thread first.
  TRY(watch->tasks_.try_spawn([watch = watch.get(), cancel = watch->tasks_.token()] { watch->run(cancel); }));
  return watch;
}

FileWatch::~FileWatch() {
  tasks_.cancel();
  tasks_.join();
}

Result<> FileWatch::watch(const std::vector<Path>& files) {
  std::map<Path, std::set<Path>> wanted;
  // /a/x, /a/y and /b/z need two watches: /a with two names and /b with one.
  for (const auto& file : files) wanted[file.parent_path()].insert(file.filename());

  std::lock_guard lock(mutex_);
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (wanted.contains(it->second.path)) {
      ++it;
      continue;
    }
    ::inotify_rm_watch(inotify_.get(), it->first);
    it = folders_.erase(it);
  }
  Result<> outcome;
  // Adding a folder that is watched already returns the same descriptor, so its entry simply gets
  // the new names.
  for (auto& [folder, names] : wanted) {
    auto added = [&]() -> Result<int> {
      auto path = TRY(c_path(folder));
      return system_call([&] { return ::inotify_add_watch(inotify_.get(), path, folder_events); });
    }();
    if (added)
      folders_[*added] = {folder, std::move(names)};
    else if (outcome)
      outcome = fail(added.error());
  }
  return outcome;
}

std::vector<Path> FileWatch::changed_files(std::span<const char> events) {
  std::vector<Path> changed;
  std::lock_guard lock(mutex_);
  for (std::size_t at = 0; at + sizeof(inotify_event) <= events.size();) {
    inotify_event event;
    std::memcpy(&event, events.data() + at, sizeof event);
    std::string_view name(events.data() + at + sizeof event, event.len);
    at += sizeof event + event.len;
    auto folder = folders_.find(event.wd);
    // Events queued before a watch was removed can still arrive with its old descriptor.
    if (folder == folders_.end()) continue;
    // The kernel has ended this watch, for instance because the folder was deleted, so the
    // descriptor means nothing from here on.
    if (event.mask & IN_IGNORED) {
      folders_.erase(folder);
      continue;
    }
    // The kernel pads the name with zeros and `len` counts them, so the name ends at the first
    // one.
    auto file = Path(std::string(name.substr(0, name.find('\0'))));
    if (folder->second.names.contains(file)) changed.push_back(folder->second.path / file);
  }
  return changed;
}

void FileWatch::run(const Cancel& cancel) {
  // Big enough for many events at once; events are never split across reads.
  alignas(inotify_event) std::array<char, 64 * 1024> buffer;
  while (wait_until_readable(inotify_, cancel)) {
    auto read = system_call([&] { return ::read(inotify_.get(), buffer.data(), buffer.size()); });
    if (!read) {
      if (read.error().os_code == EAGAIN) continue;
      return;
    }
    auto changed = changed_files({buffer.data(), static_cast<std::size_t>(*read)});
    // A save often comes as a removal and a rename, or a write and a rename: one call for each file is
    // enough.
    std::ranges::sort(changed);
    auto [last, end] = std::ranges::unique(changed);
    changed.erase(last, end);
    // The mutex is free by now, so the callback may itself call watch().
    for (const auto& file : changed) changed_(file);
  }
}

}  // namespace zuvo::os
