// Serves the main view's two schemes: the page's own, from the embedded files, and "asset", from the files
// in scope. Made on the main thread; it must outlive the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "base/task/task_group.h"
#include "shell/asset_scope.h"
#include "shell/content_policy.h"
#include "shell/glib.h"
#include "shell/page_assets.h"

namespace zuvo::shell {

// The answer to a request for one of the page's own files. Every page carries `policy`.
SchemeResponse page_response(const PageAssets& assets, const std::string& policy, std::string_view path);

class PageServer {
 public:
  PageServer(WebKitWebContext* context, PageAssets assets, const AssetScope& scope, std::string origin,
             const ServiceOrigins& service, std::string_view media_origin);

  // Until then the page's requests wait, so that what the page finds at its start is in place first.
  void open();

 private:
  void serve_page(WebKitURISchemeRequest* request) const;
  void serve_asset(WebKitURISchemeRequest* request);

  PageAssets assets_;
  const AssetScope& scope_;
  std::string origin_;
  std::string policy_;
  bool is_open_ = false;
  std::vector<Owned<WebKitURISchemeRequest>> waiting_;
  TaskGroup readers_;
};

}  // namespace zuvo::shell
