// A whole HTTP reply whose body is JSON.
#pragma once

#include "base/json.h"
#include "net/http_server.h"

namespace zuvo::bridge {

inline void respond_json(net::HttpExchange& exchange, int status, const json::Object& body) {
  exchange.respond(status, {{"content-type", "application/json"}}, json::write(body));
}

}  // namespace zuvo::bridge
