// The part of the HTTP client that talks to libcurl. Private to this folder.
#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "net/http_client.h"

namespace zuvo::net {

// libcurl keeps open connections in a multi handle, which only one thread may use at a time. So each
// transfer borrows one, and is driven by the thread that reads it.
class ConnectionPool {
 public:
  struct Cleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
  };
  using Multi = std::unique_ptr<CURLM, Cleanup>;

  Multi borrow();
  void give_back(Multi multi);

 private:
  std::mutex mutex_;
  std::vector<Multi> idle_;
};

// One request and its response, without redirects.
class Transfer {
 public:
  // The time-outs count from `started`, which is earlier than now after a redirect.
  Transfer(std::shared_ptr<ConnectionPool> pool, const HttpClientOptions& options, Url url,
           HttpRequest request, Instant started);
  Transfer(const Transfer&) = delete;
  ~Transfer();

  // Ends the transfer and gives back what it was made with.
  static HttpRequest take_request(std::unique_ptr<Transfer> transfer) {
    return std::move(transfer->request_);
  }

  Result<void, HttpError> await_head(const Cancel& cancel);
  Result<std::optional<std::string_view>, HttpError> read(const Cancel& cancel);

  int status() const { return status_; }
  const Headers& headers() const { return headers_; }
  const Url& url() const { return url_; }

 private:
  void set_connection_options(const HttpClientOptions& options);
  void set_request_options();
  void receive_head_line(std::string_view line);

  // Moves bytes until `ready()` or the end of the transfer.
  Result<void, HttpError> drive(const std::function<bool()>& ready, Instant deadline, const Cancel& cancel);
  void step();
  HttpError failure() const;

  std::shared_ptr<ConnectionPool> pool_;
  Url url_;
  HttpRequest request_;
  HttpTimeouts timeouts_;
  Instant started_;

  ConnectionPool::Multi multi_;
  CURL* easy_;
  curl_slist* header_lines_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_text_{};

  int status_ = 0;
  Headers headers_;
  std::size_t head_bytes_ = 0;
  bool head_complete_ = false;
  std::string arrived_;
  bool handed_out_ = false;  // whether the caller has seen arrived_
  std::optional<CURLcode> outcome_;
};

}  // namespace zuvo::net
