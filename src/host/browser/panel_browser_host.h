// The agent at the controls of the built-in browser. It keeps nothing between calls.
#pragma once

#include "agent/tools/browser/browser_host.h"
#include "host/browser/browser_manager.h"

namespace zuvo::host {

class PanelBrowserHost final : public tools::BrowserHost {
 public:
  explicit PanelBrowserHost(BrowserManager& panel) : panel_(panel) {}

  Result<json::Value> call(std::string_view action, json::Value arguments, const Cancel& cancel) override;
  std::optional<std::string> tab_url(const std::optional<std::string>& tab) override;
  bool finish(bool /*stopped*/) override { return false; }

 private:
  Result<json::Value> open(json::View arguments, const Cancel& cancel);
  Result<json::Value> read(const std::string& tab, json::View arguments, const Cancel& cancel);
  Result<json::Value> act(const std::string& tab, json::View arguments, const Cancel& cancel);
  Result<json::Value> diagnose(const std::string& tab, json::View arguments, const Cancel& cancel);
  Result<json::Value> screenshot(const std::string& tab, json::View arguments, const Cancel& cancel);

  Result<> act_in_page(const std::string& tab, json::View arguments, const Cancel& cancel);

  BrowserManager& panel_;
};

}  // namespace zuvo::host
