// The way to the user's Chrome: each action is one request to the service, which relays it. Nothing is ever
// retried. Safe to call from any thread.
#pragma once

#include "base/json.h"
#include "model/auth.h"
#include "net/http_client.h"

namespace zuvo::host {

// The user's Chrome, as one run is to use it.
struct ChromeTarget {
  std::string device_id;
  std::string run_id;
  std::string conversation_id;
};

struct ChromeService {
  std::string url;
  model::TokenSource access_token;
};

struct ChromeCallError {
  // Otherwise the action may or may not have happened.
  bool refused_by_chrome() const { return net::is_success(status); }

  int status = 0;
  std::string message;
};

using ChromeCallResult = Result<json::Value, ChromeCallError>;

struct ChromeCall {
  std::string_view action;
  Duration timeout;
  json::Value arguments = json::Object();
  std::optional<std::string> expected_origin;  // Chrome refuses to act on a page that has left it
};

class ChromeRelay {
 public:
  // Refuses a device id that could not stand in a path as it is.
  static Result<ChromeRelay> to(const ChromeTarget& target, ChromeService service);

  ChromeCallResult call(const ChromeCall& call, const Cancel& cancel) const;

 private:
  ChromeRelay(const ChromeTarget& target, ChromeService service);

  ChromeService service_;
  std::string url_;
  std::string run_id_;
  net::HttpClient client_;
};

ChromeCallResult chrome_call_reply(int status, json::View body);

}  // namespace zuvo::host
