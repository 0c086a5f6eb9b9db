#include "host/instructions/hook_trust.h"

#include <algorithm>

#include "base/utf8.h"
#include "store/rows.h"

namespace zuvo::host {

instructions::HookApprovals hook_approvals(store::Store& store) {
  return [&store](const Path& file) -> std::optional<std::string> {
    auto rows =
        store.query(fmt::format("SELECT {} FROM hook_trust WHERE file = ?1", store::hook_trust_columns),
                    {utf8::lossy(file.native())});
    auto row = store::read_first_row(rows.value_or(store::Rows()), store::hook_trust_row_read);
    if (!row) return std::nullopt;
    return row->fingerprint;
  };
}

HostResult<const instructions::HookFile*> hook_trust_decide(std::span<const instructions::HookFile> files,
                                                            std::string_view requested, bool project_trusted,
                                                            HookTrustChange change) {
  auto file =
      std::ranges::find_if(files, [&](const auto& known) { return known.path.native() == requested; });
  if (file == files.end())
    return fail(IpcError::not_found(fmt::format("no hook file {} is known for this project", requested)));
  if (file->source == protocol::HookSource::User)
    return fail(IpcError::not_authorized("your own hooks file is always active and needs no approval"));
  if (change == HookTrustChange::Approve && !project_trusted)
    return fail(
        IpcError::not_authorized("trust this project first; hooks from an untrusted project never run"));
  return &*file;
}

}  // namespace zuvo::host
