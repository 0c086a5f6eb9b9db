// What the built-in engine needs of a tool, and of the policy that lets a call run. The calls of one reply
// run at once, each on a thread of its own, so both must be safe to share.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/task/cancel.h"
#include "model/prices.h"
#include "model/request.h"
#include "os/path.h"

namespace zuvo::loop {

enum class PermissionLevel : std::uint8_t { Safe, ReadOnly, Write, Execute };
enum class ToolCategory : std::uint8_t { FileSystem, Shell, Network, Mcp = 5, SubAgent };

// For the tools of one agent to leave each other values in. The engine only passes it on.
struct SharedMap {
  std::mutex mutex;
  std::map<std::string, json::Value> values;
};

struct ToolContext {
  std::string tool_call_id;
  Path working_dir;
  std::string session_id;
  Cancel cancel;  // the run waits for its calls, so a tool must return soon after this ends
  std::shared_ptr<model::CostTracker> cost_tracker;
  std::shared_ptr<SharedMap> shared_map;
};

struct ToolResult {
  std::string content;
  bool is_error = false;
  std::optional<json::Value> details;

  static ToolResult error(std::string content) { return {std::move(content), true}; }
};

class EngineTool {
 public:
  virtual ~EngineTool() = default;

  virtual std::string name() const = 0;
  virtual std::string description() const = 0;
  virtual json::Value input_schema() const = 0;
  virtual PermissionLevel permission_level() const = 0;
  virtual ToolCategory category() const = 0;
  virtual ToolResult execute(const json::Value& input, const ToolContext& context) = 0;

  model::ToolDefinition definition() const { return {name(), description(), input_schema()}; }
};

struct PermissionRequest {
  std::string tool_name;
  std::string description;
  std::string tool_call_id;
  json::Value input;
  PermissionLevel permission_level;
};

struct PermissionDecision {
  std::optional<std::string> denial;  // the reason

  static PermissionDecision allow() { return {}; }
  static PermissionDecision deny(std::string reason) { return {std::move(reason)}; }
};

// Called on the call's own thread, where it may wait for as long as it likes. It is destroyed when the call
// has ended, so it can hold a lock for the length of the call.
using PendingDecision = std::move_only_function<PermissionDecision(const Cancel&)>;

class PermissionPolicy {
 public:
  virtual ~PermissionPolicy() = default;

  // Called for the calls of a reply in their order, on one thread, and must not wait. This is the place to
  // join a line that has to keep that order.
  virtual PendingDecision check(PermissionRequest request) = 0;
};

class AllowAllPolicy final : public PermissionPolicy {
 public:
  PendingDecision check(PermissionRequest) override {
    return [](const Cancel&) { return PermissionDecision::allow(); };
  }
};

}  // namespace zuvo::loop
