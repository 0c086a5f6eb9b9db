/*
 * Keeps approvals in the `hook_trust` table, one row for a file, and stores the fingerprint so
 * that an approval covers particular content. Listing loads the hook files and hands
 * `hook_approvals` to the view builder as its lookup. A change of trust loads the files afresh,
 * lets `hook_trust_decide` accept or refuse the request, and only then writes or deletes the row.
 */
#include "host/instructions/hook_trust.h"

#include <algorithm>

#include "base/time.h"
#include "base/utf8.h"
#include "store/rows.h"

namespace zuvo::host {

instructions::HookApprovals hook_approvals(store::Store& store) {
  // The lookup keeps a reference, so the store must outlive it.
  return [&store](const Path& file) -> std::optional<std::string> {
    auto rows =
        store.query(fmt::format("SELECT {} FROM hook_trust WHERE file = ?1", store::hook_trust_columns),
                    {utf8::lossy(file.native())});
    // A failed query turns into an empty set of rows, which looks the same as a file without an
    // approval.
    auto row = store::read_first_row(rows.value_or(store::Rows()), store::hook_trust_row_read);
    if (!row) return std::nullopt;
    return row->fingerprint;
  };
}

HostResult<const instructions::HookFile*> hook_trust_decide(std::span<const instructions::HookFile> files,
                                                            std::string_view requested, bool project_trusted,
                                                            HookTrustChange change) {
  // By the path's text, which is the file's key in the list and in the store.
  auto file = std::ranges::find_if(
      files, [&](const auto& known) { return utf8::lossy(known.path.native()) == requested; });
  if (file == files.end())
    return fail(IpcError::not_found(fmt::format("no hook file {} is known for this project", requested)));
  if (file->source == protocol::HookSource::User)
    return fail(IpcError::not_authorized("your own hooks file is always active and needs no approval"));
  // Only approving needs a trusted project, so an earlier approval can still be withdrawn after
  // the trust is gone.
  if (change == HookTrustChange::Approve && !project_trusted)
    return fail(
        IpcError::not_authorized("trust this project first; hooks from an untrusted project never run"));
  // Points into the caller's `files`, which must stay alive and unchanged while the result is
  // used.
  return &*file;
}

std::vector<protocol::HookEntryView> hooks_list(store::Store& store,
                                                const instructions::InstructionSources& sources) {
  return instructions::hooks_view_list(instructions::hooks_load(sources), sources.project_trusted,
                                       hook_approvals(store));
}

HostResult<> hooks_set_trust(store::Store& store, const instructions::InstructionSources& sources,
                             const std::string& file, HookTrustChange change,
                             const std::optional<std::string>& seen_fingerprint) {
  auto files = instructions::hooks_load(sources);
  const auto* found = TRY(hook_trust_decide(files, file, sources.project_trusted, change));
  // Comes before the fingerprint check, so that an approval can be revoked even after the file was
  // edited.
  if (change == HookTrustChange::Revoke) return hook_trust_delete(store, file);
  // A file listed with fingerprint A and since edited to B is refused when the request says A.
  // Without a seen fingerprint, the content just loaded is what gets approved.
  if (seen_fingerprint && seen_fingerprint != found->fingerprint)
    return fail(IpcError::not_authorized("the hook file has changed since it was listed; review it again"));

  TRY(to_host_result(
      store.execute("INSERT INTO hook_trust (file, source, fingerprint, approved_at) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT(file) DO UPDATE SET source = ?2, fingerprint = ?3, approved_at = ?4",
                    {file, json::name_of(found->source), found->fingerprint, unix_millis()})));
  return {};
}

HostResult<> hook_trust_delete(store::Store& store, const std::string& file) {
  // Deleting succeeds as well when the file has no row, so revoking twice does no harm.
  TRY(to_host_result(store.execute("DELETE FROM hook_trust WHERE file = ?1", {file})));
  return {};
}

}  // namespace zuvo::host
