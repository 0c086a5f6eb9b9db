// Hooks of the engine itself, given when an agent is built. The user's hook files are another matter: they
// run in the tool-call pipeline.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/message.h"

namespace zuvo::loop {

enum class HookEvent { BeforeToolCall, TurnEnd, Periodic };

struct HookContext {
  std::optional<std::string> tool_name;
  std::optional<json::Value> tool_input;
  double cost_usd = 0;
  std::uint64_t message_count = 0;
  std::uint32_t turn = 0;
  HookEvent event;
};

namespace hook {

struct Continue {};

struct Block {
  std::string reason;

  std::string text() const { return "Blocked by hook: " + reason; }
};

struct ModifyInput {
  json::Value input;
};

// Ends the dispatch, and has no other effect.
struct AddMessage {
  model::Message message;
};

}  // namespace hook

using HookResult = std::variant<hook::Continue, hook::Block, hook::ModifyInput, hook::AddMessage>;

class EngineHook {
 public:
  virtual ~EngineHook() = default;

  virtual std::vector<HookEvent> events() const = 0;
  virtual HookResult handle(const HookContext& context) = 0;  // from several threads at once
};

// The first answer that is not Continue.
HookResult hooks_dispatch(std::span<const std::shared_ptr<EngineHook>> hooks, const HookContext& context);

}  // namespace zuvo::loop
