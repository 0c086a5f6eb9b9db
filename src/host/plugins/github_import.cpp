/*
 * Downloads a repository archive into memory and then has it unpacked as a marketplace source, and
 * words failures on the way for the user. The two steps share no state: the caller hands the
 * string that the first returns to the second as the archive. This split lets a caller guard the
 * unpacking alone.
 */
#include "host/plugins/github_import.h"

#include "host/plugins/marketplace_result.h"
#include "net/http_client.h"
#include "project/plugins/tar_unpack.h"

namespace zuvo::host {
namespace {

// 50 << 20 is 52,428,800 bytes.
constexpr std::size_t max_archive_bytes = 50 << 20;
constexpr Duration download_time_limit = 90s;
constexpr char too_large[] = "That repository is too large to import.";

// 404 is tested first, as it would otherwise be worded as a general client error. A status below
// 400 passes, and 503 gives a "server error".
HostResult<> check_status(int status, std::string_view url) {
  if (status == 404)
    return fail(IpcError::not_found("That repository or branch was not found, or it is private."));
  if (status < 400) return {};
  return fail("GitHub answered with an error: HTTP status {} error ({} {}) for url ({})",
              status < 500 ? "client" : "server", status, net::reason_phrase(status), url);
}

std::string describe(const plugins::TarUnpackError& error) {
  using Kind = plugins::TarUnpackError::Kind;
  switch (error.kind) {
    case Kind::Unreadable:
      return "The download was not a readable archive: " + error.message;
    case Kind::TooLarge:
      return too_large;
    case Kind::WriteFailure:
      return "Could not unpack the download: " + error.message;
  }
  std::unreachable();
}

}  // namespace

HostResult<std::string> marketplace_github_download(const std::string& url, const Cancel& cancel) {
  net::HttpClient client({.user_agent = "Zuvo-Desktop", .timeouts = {.total = download_time_limit}});
  auto response = client.send({.url = url}, cancel);
  if (!response) return fail("Could not reach GitHub. Check your connection.");
  TRY(check_status(response->status(), url));
  // An announced length over the limit is refused before the body is read. The limit is given to
  // read_all as well, since the announcement alone does not bound what arrives.
  if (response->content_length() > max_archive_bytes) return fail(too_large);

  auto archive = response->read_all(max_archive_bytes, cancel);
  if (archive) return *std::move(archive);
  return fail(archive.error().kind == net::HttpError::Kind::TooLarge ? too_large
                                                                     : "The download was interrupted.");
}

HostResult<plugins::Source> marketplace_unpack_download(const instructions::InstructionSources& sources,
                                                        const plugins::GithubSourcePlan& plan,
                                                        std::string_view archive) {
  // The unpack error is turned into a marketplace refusal here, so that to_host_result can carry
  // its text like the other errors of marketplace_github_finish.
  auto unpack = [&](const Path& folder) -> plugins::MarketplaceResult<> {
    if (auto unpacked = plugins::tar_unpack(archive, folder); !unpacked)
      return plugins::refuse(describe(unpacked.error()));
    return {};
  };
  return to_host_result(plugins::marketplace_github_finish(sources, plan, unpack));
}

}  // namespace zuvo::host
