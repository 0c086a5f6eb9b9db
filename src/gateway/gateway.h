// A stand-in for the online service, on a loopback port of this process. It signs the user in, lists and
// calls models with the user's own vendor keys, and keeps the account's records.
//
// Nobody else can spend those keys: the base address holds a secret made at each launch, the Host header must
// be our own, a browser is answered only for the page's origin, and every call but sign-in needs a token.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "base/task/cancel.h"
#include "gateway/records.h"
#include "os/environment.h"

namespace zuvo::gateway {

struct GatewayOptions {
  std::string page_origin;
  os::Environment environment;
  std::set<std::string> env_file_names;  // the variables that came from ".env"
};

class Gateway {
 public:
  // Listens at once, so that its address is known before its records are open. A request waits until serve()
  // has them, or until the client or the gateway gives up.
  static Result<std::unique_ptr<Gateway>> listen(const GatewayOptions& options);

  // Loads the signed-in sessions and begins to answer. Call it once.
  Result<> serve(std::unique_ptr<Records> records);

  // Both at once.
  static Result<std::unique_ptr<Gateway>> start(std::unique_ptr<Records> records,
                                                const GatewayOptions& options);
  ~Gateway();

  std::string base_url() const { return server_->origin() + secret_path_; }

 private:
  explicit Gateway(std::string page_origin);

  // Nothing if the token ends before serve() has been called.
  Services* services(const Cancel& cancel) const;
  void handle(net::HttpExchange& exchange) const;
  Answer admit_and_serve(Request& request) const;
  Answer serve_api(Request& request, std::string_view path) const;

  const std::string page_origin_;
  const std::string secret_path_;
  os::Environment environment_;           // until serve()
  std::set<std::string> env_file_names_;  // until serve()
  mutable std::mutex services_mutex_;
  mutable std::condition_variable services_set_;
  std::unique_ptr<Services> services_;  // set once, by serve()
  Routes routes_;
  std::optional<net::HttpServer> server_;
};

}  // namespace zuvo::gateway
