/*
 * Offers two ways to update, both limited to https or this machine. check() asks a feed for a
 * newer release and keeps it under a mutex; a later apply() takes a copy, loads the package into
 * memory, checks its signature and passes it to the installer command. install_from_link() instead
 * streams a file to a cache folder while hashing it, and hands it to the desktop once the
 * signature next to it holds. Progress of apply() goes out as desktop events, while the link path
 * reports through its result alone.
 */
#include "host/updates/updater.h"

#include "base/text.h"
#include "host/updates/signature_check.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/run.h"
#include "os/system_figures.h"
#include "os/user_folders.h"
#include "protocol/manifest.h"

namespace zuvo::host {
namespace {

namespace manifest = protocol::manifest;

// Bounds a file fetched from a link to 1 GiB. The limit below it, 1 MiB, holds for a feed's answer
// and for a ".sig" file.
constexpr std::uint64_t size_limit = 1 << 30;
constexpr std::size_t description_limit = 1 << 20;
// The feed and the package of a found update are waited for until the call is cancelled; only a
// download from a link has the client's time limit.
constexpr net::HttpTimeouts unlimited{};
constexpr std::string_view too_large = "That update is larger than expected.";
constexpr std::string_view interrupted = "The download was interrupted.";
constexpr std::string_view not_saved = "Could not save the update to disk.";

bool update_url_transport_ok(const net::Url& url) {
  return url.scheme == "https" ||
         (url.scheme == "http" && (url.host == "localhost" || url.host == "127.0.0.1"));
}

Result<net::Url> update_endpoint_url(std::string_view api_url) {
  auto url =
      net::Url::parse(fmt::format("{}/code/updater/{}/{}/{}", text::trim_end(text::trim(api_url), "/"),
                                  manifest::platform, os::processor_architecture(), manifest::version));
  if (!url) return fail("The update server address is not valid.");
  if (!update_url_transport_ok(*url)) return fail("Updates must be checked over https.");
  // Plain http to this machine passes the test above but stops here, so a feed has to be https
  // even locally.
  if (url->scheme != "https")
    return fail("In-app updates are not set up in this build: the update feed must use https");
  return url;
}

// Takes what follows the last slash and drops unusual characters, so "/x/my app.deb" gives
// "myapp.deb", a single path component. Without a slash, npos + 1 wraps to 0 and the whole path is
// used. A bare ".deb" counts as a name without an extension and is refused.
std::optional<std::string> installer_file_name(const net::Url& link) {
  auto name = link.path.substr(link.path.rfind('/') + 1);
  std::erase_if(name,
                [](char c) { return !text::is_ascii_alphanumeric(c) && c != '-' && c != '.' && c != '_'; });
  auto extension = text::ascii_lower(Path(name).extension().string());
  if (!text::is_one_of(extension, {".appimage", ".dmg", ".pkg", ".exe", ".msi", ".deb"})) return std::nullopt;
  return name;
}

// The user is told what went wrong in these words, and not the cause.
template <class T, class E>
Result<T> or_say(Result<T, E> result, std::string_view message) {
  return map_error(std::move(result), [&](const E&) { return Error{std::string(message)}; });
}

// Both clients get a limit of 30 minutes in total, which the feed and package requests lift with
// `unlimited`.
net::HttpClientOptions client_options(const UpdaterOptions& options,
                                      net::HttpClientOptions::Proxies proxies) {
  return {.user_agent = manifest::user_agent(),
          .timeouts = {.total = 1800s},
          .allow_redirect = update_url_transport_ok,
          .authority_file = options.authority_file,
          .proxies = proxies};
}

}  // namespace

// The clients must read `options_`, since `options` has been moved from by then. This relies on
// `options_` being declared before them.
Updater::Updater(UpdaterOptions options, Desktop& desktop)
    : options_(std::move(options)),
      desktop_(desktop),
      http_(client_options(options_, net::HttpClientOptions::Proxies::FromEnvironment)),
      downloads_(client_options(options_, net::HttpClientOptions::Proxies::None)) {}

// The feed is asked before the lock is taken, so nobody waits for the network to reach the pending
// release. A failed request leaves an earlier find in place, but an answer with nothing newer
// clears it.
Result<std::optional<protocol::UpdateInfo>> Updater::check(std::string_view api_url, const Cancel& cancel) {
  auto feed = TRY(update_endpoint_url(api_url));
  auto release = TRY(with_prefix("Could not check for updates: ", ask_feed(feed, cancel)));
  std::lock_guard lock(pending_mutex_);
  pending_ = release;
  return release ? std::optional(release->info) : std::nullopt;
}

Result<std::optional<Release>> Updater::ask_feed(const net::Url& feed, const Cancel& cancel) const {
  auto response = TRY(http_.send(
      {.url = feed.text(), .headers = {{"Accept", "application/json"}}, .timeouts = unlimited}, cancel));
  // The feed's way of saying that there is no update, which is a success without a release.
  if (response.status() == 204) return std::nullopt;
  if (!response.ok()) return fail("the feed answered with status {}", response.status());
  return newer_release(TRY(response.read_all(description_limit, cancel)), manifest::version,
                       os::processor_architecture());
}

// Works on a copy, so the lock is free during the long install. A failure keeps the pending
// release, and apply() can be tried again without a new check. With nothing pending it returns
// before any event is sent.
Result<> Updater::apply(const Cancel& cancel) {
  std::unique_lock lock(pending_mutex_);
  auto release = pending_;
  lock.unlock();
  if (!release) return fail("There is no update to install. Check for updates first.");

  auto installed = with_prefix("The update could not be installed: ", install(*release, cancel));
  if (!installed) {
    report({{"event", "error"}, {"message", installed.error().message}});
    return installed;
  }
  lock.lock();
  pending_.reset();
  report({{"event", "done"}});
  return {};
}

// Gathers the package in memory, so that the bytes checked are the bytes later written. The loop
// ends when a read yields no piece, and each event carries the sum so far.
Result<std::string> Updater::download(const Release& release, const Cancel& cancel) const {
  auto response = TRY(downloads_.send(
      {.url = release.url, .headers = {{"Accept", "application/octet-stream"}}, .timeouts = unlimited},
      cancel));
  if (!response.ok()) return fail("Download request failed with status: {}", response.status());
  std::string package;
  while (auto piece = TRY(response.read(cancel))) {
    package += *piece;
    report({{"event", "progress"}, {"downloaded", package.size()}, {"total", response.content_length()}});
  }
  return package;
}

Result<> Updater::install(const Release& release, const Cancel& cancel) const {
  auto package = TRY(download(release, cancel));
  report({{"event", "installing"}});
  SignatureCheck check;
  check.add(package);
  // Has to pass before anything is written or run. The "installing" event is already out by now,
  // so a bad signature shows as "installing" and then "error".
  TRY(check.finish(options_.public_key, release.signature));

  auto folder = TRY(os::TemporaryFolder::create("zuvo-update-"));
  auto file = folder.path() / "update.deb";
  TRY(os::write_file(file, package));
  // The first word is the program and the package's path comes last, as in "pkexec dpkg --install
  // <path>". The installer list must not be empty.
  os::Command command{.program = options_.installer.front(),
                      .args = {options_.installer.begin() + 1, options_.installer.end()}};
  command.args.push_back(file);
  auto outcome = TRY(os::run(command, cancel));
  if (!outcome.status.success()) return fail("the installer failed: {}", text::trim(outcome.errors));
  return {};
}

Result<Path> Updater::install_from_link(std::string_view link, const Cancel& cancel) {
  auto url = TRY(or_say(net::Url::parse(link), "That update link is not valid."));
  if (!update_url_transport_ok(url)) return fail("Updates must be downloaded over https.");
  auto name = installer_file_name(url);
  if (!name) return fail("That update is not an installer Zuvo recognizes.");
  auto cache = os::cache_folder();
  if (!cache) return fail("Could not find a place to save the update.");

  // Held from clearing the folder until the file is opened, so a second call cannot swap the file
  // in between. The refusals above come earlier and leave the previous download alone.
  std::lock_guard lock(folder_mutex_);
  auto folder = *cache / manifest::identifier / "updates";
  std::ignore = os::remove_tree(folder);
  TRY(or_say(os::create_folders(folder), not_saved));
  auto path = folder / *name;
  // A partial or unverified file must not stay behind, whichever step failed.
  if (auto saved = save_verified(url, path, cancel); !saved) {
    std::ignore = os::remove_file(path);
    return fail(saved.error());
  }
  TRY(or_say(desktop_.open_with_default_handler(path), "The update downloaded but could not be opened."));
  return path;
}

Result<> Updater::save_verified(const net::Url& link, const Path& path, const Cancel& cancel) const {
  // The signature is expected beside the file: "/zuvo.deb" has "/zuvo.deb.sig". It is fetched
  // first, so a missing one fails before the large download starts.
  auto signature_link = link;
  signature_link.path += ".sig";
  auto signature =
      TRY(or_say(TRY(fetch(signature_link, cancel)).read_all(description_limit, cancel), interrupted));

  auto response = TRY(fetch(link, cancel));
  // Turns away a declared length early; the count in the loop also catches a server that sends
  // more than it declared.
  if (response.content_length() > size_limit) return fail("{}", too_large);
  auto file = TRY(or_say(os::File::create(path), not_saved));
  SignatureCheck check;
  std::uint64_t size = 0;
  while (auto piece = TRY(or_say(response.read(cancel), interrupted))) {
    size += piece->size();
    if (size > size_limit) return fail("{}", too_large);
    check.add(*piece);
    TRY(or_say(file.write(*piece), not_saved));
  }
  TRY(or_say(file.sync(), not_saved));
  return with_prefix("That update could not be verified: ", check.finish(options_.public_key, signature));
}

// Uses the client that follows the environment's proxy and has the time limit. A refused redirect
// is an error of send(), so it too is worded as an unreachable server.
Result<net::HttpResponse> Updater::fetch(const net::Url& link, const Cancel& cancel) const {
  auto response = TRY(or_say(http_.send({.url = link.text()}, cancel),
                             "Could not reach the update server. Check your connection."));
  if (!response.ok()) return fail("The update server did not have that file.");
  return response;
}

void Updater::report(std::initializer_list<json::Member> progress) const {
  desktop_.emit("update://progress", json::write(json::object(progress)));
}

}  // namespace zuvo::host
