// Serves the files in scope to the page's players over HTTP on loopback: WebKit's media engine reads no
// scheme of the application's own, and a copy in memory would hold a long film whole. Every address carries
// a secret of this launch, so that no other program on the machine can read the files through it.
// Safe to use from any thread.
#pragma once

#include <string>

#include "base/result.h"
#include "net/http_server.h"
#include "shell/asset_scope.h"

namespace zuvo::shell {

class MediaServer {
 public:
  // `scope` must outlive the server.
  static Result<MediaServer> start(const AssetScope& scope);

  std::string origin() const { return server_.origin(); }
  // A file's address is this, "/" and its percent-encoded path.
  const std::string& base() const { return base_; }

 private:
  MediaServer(std::string base, net::HttpServer server)
      : base_(std::move(base)), server_(std::move(server)) {}

  std::string base_;
  net::HttpServer server_;
};

}  // namespace zuvo::shell
