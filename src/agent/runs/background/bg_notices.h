// News of ended background agents, waiting for the next tool result of the run that started them. Each notice
// is handed out once. Safe to call from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/json.h"

namespace zuvo::runs {

class BgNotices {
 public:
  // A run gets notices for as long as it holds this.
  using Registration = std::shared_ptr<const void>;

  // Takes the place of an earlier registration of the same run, whose end then changes nothing.
  [[nodiscard]] Registration register_run(const std::string& run_id);

  void push(const std::string& run_id, std::string notice);

  // Under "background_agent_notices". A result that is no object leaves them for the next one.
  void attach(const std::string& run_id, json::Value& result);
  // As a list at the end of the text.
  void append(const std::string& run_id, std::string& result);

 private:
  using Inbox = std::vector<std::string>;

  std::shared_ptr<Inbox> inbox_of(const std::string& run_id) const;
  Inbox take(const std::string& run_id);

  std::mutex mutex_;  // also guards each inbox
  std::map<std::string, std::weak_ptr<Inbox>> inboxes_;
};

}  // namespace zuvo::runs
