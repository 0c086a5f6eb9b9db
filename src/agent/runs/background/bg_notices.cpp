/*
 * Hands notices from ended background agents to the run that started them. The map holds only weak
 * pointers, so an inbox lives exactly as long as a registration of its run; a notice pushed after
 * that is dropped.
 */
#include "agent/runs/background/bg_notices.h"

namespace zuvo::runs {

BgNotices::Registration BgNotices::register_run(const std::string& run_id) {
  auto inbox = std::make_shared<Inbox>();
  std::lock_guard lock(mutex_);
  // Ended runs leave expired entries behind, and this sweep is what keeps them from piling up.
  std::erase_if(inboxes_, [](const auto& entry) { return entry.second.expired(); });
  inboxes_[run_id] = inbox;
  return inbox;
}

void BgNotices::push(const std::string& run_id, std::string notice) {
  std::lock_guard lock(mutex_);
  if (auto inbox = inbox_of(run_id)) inbox->push_back(std::move(notice));
}

void BgNotices::attach(const std::string& run_id, json::Value& result) {
  auto* object = result.if_object();
  // Checked before `take`, which empties the inbox: taking first would lose the notices when there
  // is nowhere to put them.
  if (!object) return;
  if (auto notices = take(run_id); !notices.empty())
    (*object)["background_agent_notices"] = json::to_value(notices);
}

void BgNotices::append(const std::string& run_id, std::string& result) {
  auto notices = take(run_id);
  if (!notices.empty()) result += "\n\nBackground agent update:\n";
  for (const auto& notice : notices) result += fmt::format("- {}\n", notice);
}

auto BgNotices::inbox_of(const std::string& run_id) const -> std::shared_ptr<Inbox> {
  auto found = inboxes_.find(run_id);
  return found == inboxes_.end() ? nullptr : found->second.lock();
}

auto BgNotices::take(const std::string& run_id) -> Inbox {
  std::lock_guard lock(mutex_);
  auto inbox = inbox_of(run_id);
  return inbox ? std::exchange(*inbox, {}) : Inbox();
}

}  // namespace zuvo::runs
