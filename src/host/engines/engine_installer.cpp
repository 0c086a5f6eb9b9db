/*
 * Downloads an engine's archive into memory, checks its digest, unpacks it into a new folder and
 * then points the engine's link at the program inside. install wraps carry_out, so a failure at
 * any stage is reported in one place and a success is recorded in the shared EnginePrograms.
 * Progress goes out through the desktop as each stage begins and as pieces arrive.
 */
#include "host/engines/engine_installer.h"

#include "base/crypto.h"
#include "base/text.h"
#include "net/http_client.h"
#include "os/archive.h"
#include "os/file.h"
#include "os/folder.h"

namespace zuvo::host {
namespace {

using protocol::EngineKind;

// Bounds the wait for the reply's head and each silence after it, not the whole download, so a
// slow one that keeps moving may take longer.
constexpr Duration stall_limit = 60s;
constexpr std::string_view package_prefix = "package-";

Result<> write_entry(os::TarReader& archive, const Path& path) {
  TRY(os::create_folders(path.parent_path()));
  auto file = TRY(os::File::create(path));
  for (auto piece = TRY(archive.read_some()); !piece.empty(); piece = TRY(archive.read_some()))
    TRY(file.write(piece));
  // The content is flushed before the link is switched, so the link does not come to name a
  // program whose bytes are still unwritten.
  TRY(file.sync());
  return os::set_mode(path, 0755);
}

Result<> unpack(std::string_view bytes, std::string_view folder_in_archive, const Path& destination) {
  auto archive = TRY(os::TarReader::from_memory(bytes));
  while (auto entry = TRY(archive.next())) {
    // Normalizing comes before the prefix test: "package/../x" becomes "x", which no longer starts
    // with "package/" and is skipped.
    auto path = Path(entry->path).lexically_normal();
    auto inside = text::strip_prefix(path.native(), folder_in_archive);
    // Entries of other kinds, folders among them, are passed over; write_entry creates the folders
    // that a file needs.
    if (inside && entry->kind == os::TarEntry::Kind::File) TRY(write_entry(archive, destination / *inside));
  }
  return {};
}

Result<> put_in_place(std::string_view archive, const EngineDownload& download, const Path& link) {
  auto home = link.parent_path();
  TRY(os::create_folders(home));
  // Made beside the link, so the link can be moved by a plain rename and can name the package
  // relatively.
  auto package = TRY(os::TemporaryFolder::create(package_prefix, home));
  TRY(unpack(archive, download.folder, package.path()));
  if (!os::is_file(package.path() / download.entry)) return fail("the archive lacks the program");

  auto name = package.path().filename();
  auto new_link = package.path() / "link.tmp";
  // The target is relative to the link's final folder, not to the package where the link is first
  // made. It resolves only after the rename below.
  TRY(os::create_link(new_link, name / download.entry));
  TRY(os::rename(new_link, link));
  package.release();

  // Older packages go only after the link has left them. The link's own name lacks the prefix, and
  // a package that cannot be removed does not undo the installation.
  for (const auto& earlier : TRY(os::list_folder(home)))
    if (earlier.name.starts_with(package_prefix) && earlier.name != name)
      std::ignore = os::remove_tree(home / earlier.name);
  return {};
}

}  // namespace

HostResult<> EngineInstaller::install(EngineKind engine, const std::optional<EngineDownload>& download,
                                      const Cancel& cancel) {
  auto program = carry_out(engine, download, cancel);
  if (!program) {
    report(engine, protocol::InstallFailed{program.error().message});
    return fail(program.error());
  }
  // Whoever hears "done" may ask for the engine's status at once.
  programs_.set(engine, *program);
  report(engine, protocol::InstallDone{*program});
  return {};
}

HostResult<Path> EngineInstaller::carry_out(EngineKind engine, const std::optional<EngineDownload>& download,
                                            const Cancel& cancel) {
  if (!download)
    return fail(IpcError::not_found(fmt::format("{} isn't available for this computer yet.",
                                                engine == EngineKind::Codex ? "Codex" : "Claude Agent")));
  auto archive = fetch(engine, download->url, cancel);
  if (!archive)
    return fail(IpcError::internal("Couldn't connect. Check your internet connection and try again."));

  report(engine, protocol::InstallVerifying{});
  // Nothing has been written to disk yet, so a wrong digest leaves no trace there.
  if (sha256_hex(*archive) != download->sha256)
    return fail(IpcError::internal("Something went wrong. Try again."));

  report(engine, protocol::InstallInstalling{});
  // put_in_place removes every other package in the engine's folder, so two at once could delete
  // each other's. Downloads stay outside the lock and may overlap.
  std::lock_guard lock(folder_mutex_);
  auto program = programs_.install_path(engine);
  if (!put_in_place(*archive, *download, program))
    return fail(
        IpcError::internal("Couldn't finish setting up. Check your available storage and try again."));
  return program;
}

Result<std::string> EngineInstaller::fetch(EngineKind engine, const std::string& url, const Cancel& cancel) {
  net::HttpClient http({.timeouts = {.head = stall_limit, .idle = stall_limit}});
  auto response = TRY(http.send({.url = url}, cancel));
  // Other statuses pass: the body of a 300 reply is read like an archive and then fails on its
  // digest.
  if (response.status() >= 400 && response.status() <= 599) return fail("status {}", response.status());
  std::string archive;
  while (auto piece = TRY(response.read(cancel))) {
    archive += *piece;
    report(engine, protocol::InstallDownloading{archive.size(), response.content_length()});
  }
  return archive;
}

// A program path that is not UTF-8 cannot be named to the page without naming another path, so its "done"
// is not sent; the answer of the installation still tells that it succeeded.
void EngineInstaller::report(EngineKind engine, protocol::InstallPhase phase) {
  if (auto payload = json::try_to_value(protocol::EngineInstallProgress{engine, std::move(phase)}))
    desktop_.emit("engine-install://progress", json::write(*payload));
}

}  // namespace zuvo::host
