// The HTTP/1.1 conversation on one connection of the server. Private to this folder.
#pragma once

#include <string>

#include "base/time.h"
#include "net/http_exchange.h"
#include "net/socket.h"

namespace zuvo::net {

enum class AfterRequests { KeepOpen, Close };

// Hands the requests that have begun to arrive to the handler, one after another, until the connection
// falls idle (KeepOpen) or either side ends it. `input` holds what was received and not yet parsed. The first
// header must be whole by `first_header_due`, each later one within `header_limit`, and no body may pause for
// longer than that either.
AfterRequests serve_requests(const Socket& socket, std::string& input, const HttpHandler& handler,
                             const Cancel& gone, Instant first_header_due, Duration header_limit);

}  // namespace zuvo::net
