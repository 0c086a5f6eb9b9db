// How the process tools reach the terminals of a workspace, the user's among them. A process outlives the
// run that started it. Every call is safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/terminal/output_read.h"
#include "project/terminal/pty_manager.h"

namespace zuvo::tools {

// A session of another workspace looks exactly like one that does not exist.
struct ProcessScope {
  Path workspace_root;
  bool trusted = false;
  std::string run_id;
  std::string workspace_id;
};

struct ProcessStartRequest {
  std::string command;
  std::optional<std::string> name;
  std::optional<Path> cwd;
  bool terminal_tab = false;  // the user wants it as a tab of the Terminal panel
};

struct ProcessRecord {
  static ProcessRecord of(const protocol::PtySessionInfo& session);

  std::string id;
  std::string name;
  std::optional<std::string> command;
  std::optional<std::string> run_id;  // absent for the user's own terminal
  std::optional<std::uint32_t> pid;
  protocol::PtySessionStatus status;
  std::int64_t started_at = 0;
};

// "running", "exited" or "killed".
std::string_view process_status_name(const protocol::PtySessionStatus& status);

struct ProcessHostError {
  enum class Kind { NotFound, Ended, Limit, InvalidRegex, Other };

  ProcessHostError(const terminal::PtyError& error);

  Kind kind;
  std::string message;
};

template <class T = void>
using Hosted = Result<T, ProcessHostError>;

class AgentProcessHost {
 public:
  virtual ~AgentProcessHost() = default;

  virtual Hosted<ProcessRecord> start(const ProcessScope& scope, const ProcessStartRequest& request) = 0;
  virtual Hosted<ProcessRecord> get(const ProcessScope& scope, std::string_view id) = 0;
  virtual std::vector<ProcessRecord> list(const ProcessScope& scope) = 0;  // oldest first
  virtual Hosted<terminal::OutputRead> read_output(const ProcessScope& scope, std::string_view id,
                                                   const terminal::OutputReadOptions& options,
                                                   const Cancel& cancel) = 0;
  virtual Hosted<> write(const ProcessScope& scope, std::string_view id, std::string_view bytes,
                         const Cancel& cancel) = 0;
  virtual Hosted<ProcessRecord> stop(const ProcessScope& scope, std::string_view id) = 0;
  virtual Hosted<> close(const ProcessScope& scope, std::string_view id) = 0;

  // A child that detaches itself from its session can escape.
  virtual bool stop_ends_all_children() const { return false; }
};

// The host extends this with events and bookkeeping.
class PtyProcessHost : public AgentProcessHost {
 public:
  using WorkspaceId = std::function<std::string(const Path& root)>;

  // Without `workspace_id`, the id that a scope carries counts.
  explicit PtyProcessHost(std::shared_ptr<terminal::PtyManager> terminals, WorkspaceId workspace_id = {})
      : terminals_(std::move(terminals)), workspace_id_(std::move(workspace_id)) {}

  Hosted<ProcessRecord> start(const ProcessScope& scope, const ProcessStartRequest& request) override;
  Hosted<ProcessRecord> get(const ProcessScope& scope, std::string_view id) override;
  std::vector<ProcessRecord> list(const ProcessScope& scope) override;
  Hosted<terminal::OutputRead> read_output(const ProcessScope& scope, std::string_view id,
                                           const terminal::OutputReadOptions& options,
                                           const Cancel& cancel) override;
  Hosted<> write(const ProcessScope& scope, std::string_view id, std::string_view bytes,
                 const Cancel& cancel) override;
  Hosted<ProcessRecord> stop(const ProcessScope& scope, std::string_view id) override;
  Hosted<> close(const ProcessScope& scope, std::string_view id) override;

 private:
  std::string workspace_of(const ProcessScope& scope) const;
  Hosted<std::shared_ptr<terminal::PtySession>> find(const ProcessScope& scope, std::string_view id) const;

  std::shared_ptr<terminal::PtyManager> terminals_;
  WorkspaceId workspace_id_;
};

}  // namespace zuvo::tools
