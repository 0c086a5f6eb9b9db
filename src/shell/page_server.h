// Serves the main view's two schemes: the page's own, from the embedded files, and "asset", from the files
// in scope. Made on the main thread; it must outlive the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "base/task/task_group.h"
#include "shell/asset_scope.h"
#include "shell/page_assets.h"

namespace zuvo::shell {

class PageServer {
 public:
  PageServer(WebKitWebContext* context, PageAssets assets, const AssetScope& scope, std::string origin,
             std::string_view service_hosts);

 private:
  SchemeResponse page_response(std::string_view path) const;
  void serve_asset(WebKitURISchemeRequest* request);

  PageAssets assets_;
  const AssetScope& scope_;
  std::string origin_;
  std::string policy_;
  TaskGroup readers_;
};

}  // namespace zuvo::shell
