/*
 * Offers an event to the hooks that list it, in the order given, and stops at the first answer
 * other than Continue.
 */
#include "agent/loop/engine_hook.h"

#include <algorithm>

namespace zuvo::loop {

HookResult hooks_dispatch(std::span<const std::shared_ptr<EngineHook>> hooks, const HookContext& context) {
  for (const auto& hook : hooks) {
    if (std::ranges::count(hook->events(), context.event) == 0) continue;
    auto result = hook->handle(context);
    if (!std::holds_alternative<hook::Continue>(result)) return result;
  }
  return hook::Continue{};
}

}  // namespace zuvo::loop
