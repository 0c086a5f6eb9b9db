// A running zuvo-driver: the real back end in a process of its own, with a scratch HOME and a clean
// environment. A wait that is not over within a minute fails the test. ZUVO_TEST_DRIVER names another
// build of the program, such as the optimised one.
//
//   Driver driver({.env = {{"OPENAI_API_KEY", "test"}}});
//   driver.ok("workspace_open", {{"path", project.path()}});
//   auto changed = driver.event("mcp://changed");
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "base/json.h"
#include "base/task/task_group.h"
#include "os/process.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

struct DriverOptions {
  os::Environment env;                // besides HOME, PATH, LANG and ZUVO_AGENT_AUTH_STORE
  TempDir home;                       // also the working folder
  std::vector<std::string> launcher;  // a program, with its arguments, that starts the driver in its place
};

class Driver {
 public:
  using Arguments = std::initializer_list<json::Member>;
  using Answer = std::expected<json::Value, json::Value>;
  using Condition = std::function<bool(json::View)>;

  explicit Driver(DriverOptions options = {});

  // Ends the input and expects a clean exit, which is also when the sanitizers report leaks.
  ~Driver();

  // The result of a command that has to succeed, or the error of one that has to fail.
  json::Value ok(std::string_view command, Arguments arguments = {});
  json::Value error(std::string_view command, Arguments arguments = {});

  // For commands that overlap: send now, and collect the answer later.
  std::uint64_t send(std::string_view command, json::Object arguments);
  Answer answer(std::uint64_t id);

  // The payload of the first such event, or the first such frame, whether it has come yet or not.
  json::Value event(std::string_view name, const Condition& wanted = {});
  json::Value frame(std::uint64_t channel, const Condition& wanted = {});

  // All that have come so far.
  std::vector<json::Value> events(std::string_view name);
  std::vector<json::Value> frames(std::uint64_t channel);

  // Drops the lines that have come so far. A long flow does so now and then, as every wait reads them all.
  void forget_lines();

  // Ends the process, in good order or with SIGKILL, and starts another on the same HOME.
  void restart();
  // `while_down` runs once the killed process is gone, before the next one starts.
  void kill_and_restart(const std::function<void()>& while_down = {});

  const std::string& service_url() const { return service_url_; }
  const TempDir& home() const { return options_.home; }
  Path data_folder() const;
  int pid() const { return process_->pid(); }

 private:
  void start();
  void stop();
  void read_lines();
  json::Value line(std::string_view what, const Condition& wanted);
  std::vector<json::Value> members(std::string_view key, const Condition& wanted);

  DriverOptions options_;
  std::optional<os::Process> process_;
  std::string service_url_;
  std::uint64_t last_id_ = 0;

  std::mutex input_mutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<json::Value> lines_;
  bool ended_ = false;
  TaskGroup reader_;
};

}  // namespace zuvo::testing
