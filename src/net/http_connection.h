// The HTTP/1.1 conversation on one connection of the server. Private to this folder.
#pragma once

#include "net/http_server.h"
#include "net/socket.h"

namespace zuvo::net {

// Hands the connection's requests to the handler, one after another, until either side ends it.
void serve_connection(const Socket& socket, const HttpHandler& handler, const Cancel& gone);

}  // namespace zuvo::net
