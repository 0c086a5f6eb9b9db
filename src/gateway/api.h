// What a route of the gateway is given, and what it answers.
//
//   Answer rename(Request& request) {
//     auto body = TRY(request.json_body());
//     ...
//     return json::object({{"title", title}});
//   }
//   routes.add("PATCH", "/things/*", rename);  // "*" is one segment, given in `parameters`
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "net/http_server.h"
#include "store/error.h"

namespace zuvo::gateway {

struct Services;

struct ApiError {
  ApiError(int status, std::string user_message) : status(status), user_message(std::move(user_message)) {}
  ApiError(const Error& error) : ApiError(500, error.message) {}
  ApiError(const store::StoreError& error) : ApiError(500, error.message()) {}

  // In every form that a caller looks for: the interface's, and that of the vendors' clients.
  json::Value to_json() const;

  int status;
  std::string user_message;
};

template <class T = void>
using Served = Result<T, ApiError>;

inline std::unexpected<ApiError> refuse(int status, std::string user_message) {
  return fail(ApiError(status, std::move(user_message)));
}

// Sent with status 200, unless the route has answered through the exchange itself.
using Answer = Served<json::Value>;

struct Request {
  static constexpr std::size_t body_limit = 96 << 20;

  Served<std::string> body();
  Served<json::Object> json_body();
  std::optional<std::string> query(std::string_view name) const;
  std::size_t number(std::string_view query_name, std::size_t otherwise) const;

  // For a route that writes its own reply. These add the headers that the page needs to read it.
  Answer respond(int status, net::Headers headers = {}, std::string_view content = {});
  void begin(int status, net::Headers headers);

  net::HttpExchange& exchange;
  Services& services;
  net::Headers reply_headers;
  std::vector<std::string> parameters;  // decoded
  std::string device_id;                // of the caller; empty on an open route
  bool answered = false;
};

class Routes {
 public:
  enum class Access { SignedIn, Open };

  struct Route {
    std::string_view method;  // "*" is any
    std::string_view pattern;
    std::function<Answer(Request&)> serve;
    Access access;
  };

  // A pattern may end in "/**", which takes any rest, also none. The first route that fits serves.
  void add(std::string_view method, std::string_view pattern, std::function<Answer(Request&)> serve,
           Access access = Access::SignedIn);

  const Route* find(std::string_view method, std::string_view path,
                    std::vector<std::string>& parameters) const;

 private:
  std::vector<Route> routes_;
};

}  // namespace zuvo::gateway
