// Finds, fetches and installs newer versions of the application. Nothing is installed or opened before its
// signature has been checked. Safe to call from any thread; a failure's message is shown as it is.
#pragma once

#include <mutex>

#include "host/desktop.h"
#include "host/updates/release.h"
#include "net/http_client.h"

namespace zuvo::host {

struct UpdaterOptions {
  std::string public_key;
  // Is given the package's path, and ends when the package is installed.
  std::vector<std::string> installer = {"pkexec", "dpkg", "--install"};
  std::string authority_file;  // in place of the system's authorities
};

class Updater {
 public:
  Updater(UpdaterOptions options, Desktop& desktop);

  // Asks the service's feed, and keeps what it finds for apply().
  Result<std::optional<protocol::UpdateInfo>> check(std::string_view api_url, const Cancel& cancel);
  Result<> apply(const Cancel& cancel);

  // Saves the installer at this link and opens it, for the user to finish.
  Result<Path> install_from_link(std::string_view link, const Cancel& cancel);

 private:
  Result<std::optional<Release>> ask_feed(const net::Url& feed, const Cancel& cancel) const;
  Result<std::string> download(const Release& release, const Cancel& cancel) const;
  Result<> install(const Release& release, const Cancel& cancel) const;
  Result<> save_verified(const net::Url& link, const Path& path, const Cancel& cancel) const;
  Result<net::HttpResponse> fetch(const net::Url& link, const Cancel& cancel) const;
  void report(std::initializer_list<json::Member> progress) const;

  const UpdaterOptions options_;
  Desktop& desktop_;
  const net::HttpClient http_;
  const net::HttpClient downloads_;  // of a found update, which no proxy carries

  std::mutex pending_mutex_;
  std::optional<Release> pending_;
  std::mutex folder_mutex_;  // so that a file that has been checked is the one that is opened
};

}  // namespace zuvo::host
