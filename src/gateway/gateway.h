// A stand-in for the online service, on a loopback port of this process. It signs the user in, lists and
// calls models with the user's own vendor keys, and keeps the account's records.
//
// Nobody else can spend those keys: the base address holds a secret made at each launch, the Host header must
// be our own, a browser is answered only for the page's origin, and every call but sign-in needs a token.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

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
  static Result<std::unique_ptr<Gateway>> start(std::unique_ptr<Records> records,
                                                const GatewayOptions& options);
  ~Gateway();

  std::string base_url() const { return server_->origin() + secret_path_; }

 private:
  Gateway(std::string page_origin, std::unique_ptr<Services> services);

  void handle(net::HttpExchange& exchange) const;
  Answer admit_and_serve(Request& request) const;
  Answer serve_api(Request& request, std::string_view path) const;

  const std::string page_origin_;
  const std::string secret_path_;
  const std::unique_ptr<Services> services_;
  Routes routes_;
  std::optional<net::HttpServer> server_;
};

}  // namespace zuvo::gateway
