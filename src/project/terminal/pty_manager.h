// Every terminal of the application, the user's and the agent's. Any thread may call it. To work on one,
// `get` its session: the manager's lock is never held while a session is used.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/terminal/pty_session.h"

namespace zuvo::terminal {

// How many sessions of each kind may be running at once in one workspace.
struct PtyCaps {
  std::size_t user = 10;
  std::size_t agent = 10;

  bool operator==(const PtyCaps&) const = default;
};

class PtyManager {
 public:
  static constexpr Duration stop_grace = 1500ms;
  // How many ended sessions of a workspace a creation leaves, newest first, unless it asks for fewer.
  static constexpr std::size_t ended_kept = 63;

  ~PtyManager() { shutdown(); }

  // Sessions that are created from now on are listed in this file. Call terminal_orphans_reap on it first.
  void attach_registry(const std::optional<Path>& file);

  // `viewer`, if given, gets the output from its first byte. Before the start, the workspace's ended
  // sessions beyond the newest `keep_ended` are removed.
  PtyResult<std::shared_ptr<PtySession>> create(const PtySpawnSpec& spec, const PtyViewer* viewer = nullptr,
                                                std::size_t keep_ended = ended_kept);

  PtyResult<std::shared_ptr<PtySession>> get(std::string_view id) const;

  // Of one workspace or of all, oldest first.
  std::vector<protocol::PtySessionInfo> list(
      const std::optional<std::string>& workspace_id = std::nullopt) const;

  // The session stays, readable, until it is closed or a creation prunes it.
  PtyResult<protocol::PtySessionInfo> stop(std::string_view id);
  PtyResult<> close(std::string_view id);

  // Closes every session, side by side, and refuses new ones.
  void shutdown(Duration grace = stop_grace);

  // Each is brought within 1 to 64. Sessions that already run are left alone.
  PtyCaps set_caps(PtyCaps caps);

 private:
  using Sessions = std::map<std::string, std::shared_ptr<PtySession>, std::less<>>;

  std::vector<protocol::PtySessionInfo> describe_sessions(
      const std::optional<std::string>& workspace_id) const;
  PtyResult<> check_cap(const PtySpawnSpec& spec) const;
  void prune_ended(const std::string& workspace_id, std::size_t keep);

  mutable std::mutex mutex_;
  Sessions sessions_;
  std::shared_ptr<TerminalRegistry> registry_;
  PtyCaps caps_;
  bool closing_ = false;
};

}  // namespace zuvo::terminal
