// What a handler of the loopback server sees of one request: the request, and the means to reply to it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "net/headers.h"

namespace zuvo::net {

enum class BodyError { TooLarge, Unreadable };

// One request and its reply. It lasts until the handler returns, which may take as long as it likes.
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;

  virtual const std::string& method() const = 0;
  virtual const std::string& target() const = 0;  // path and query as sent: not decoded, not normalised
  virtual const Headers& headers() const = 0;     // names in lower case
  std::string_view path() const;
  std::optional<std::string_view> query() const;

  // Ends when the client goes away or the server stops.
  virtual const Cancel& cancel() const = 0;

  // Nothing of the body is held until this is called, so a request can be refused first. Call it once.
  virtual Result<std::string, BodyError> read_body(std::size_t limit) = 0;

  // Sends a whole reply. The server sets Content-Length, Transfer-Encoding and Connection itself, and
  // leaves out malformed headers. Only the first reply counts; a handler that sends none gives a 500.
  virtual void respond(int status, const Headers& headers = {}, std::string_view body = {}) = 0;

  // Sends a reply piece by piece. write() waits while the client does not read, and is false once it
  // has gone. Returning without finish() breaks the connection off, and the client sees an error.
  virtual void begin(int status, const Headers& headers) = 0;
  virtual bool write(std::string_view piece) = 0;
  virtual void finish() = 0;
};

// Runs on many threads at once.
using HttpHandler = std::function<void(HttpExchange&)>;

}  // namespace zuvo::net
