// The user's approvals of hook files. An approval holds for the fingerprint that the file had at the time.
#pragma once

#include <span>

#include "host/host_result.h"
#include "project/instructions/hooks/hook_selection.h"
#include "store/store.h"

namespace zuvo::host {

// Safe to call from any thread. A store that cannot be read approves nothing.
instructions::HookApprovals hook_approvals(store::Store& store);

enum class HookTrustChange { Approve, Revoke };

// The file among `files` that a request to change trust is about, or why the request is refused.
HostResult<const instructions::HookFile*> hook_trust_decide(std::span<const instructions::HookFile> files,
                                                            std::string_view requested, bool project_trusted,
                                                            HookTrustChange change);

// Every hook of the user, of the project and of their plugins, with whether it runs.
std::vector<protocol::HookEntryView> hooks_list(store::Store& store,
                                                const instructions::InstructionSources& sources);

// With `seen_fingerprint`, an approval is refused unless the file still holds the hooks that the user saw.
HostResult<> hooks_set_trust(store::Store& store, const instructions::InstructionSources& sources,
                             const std::string& file, HookTrustChange change,
                             const std::optional<std::string>& seen_fingerprint);

HostResult<> hook_trust_delete(store::Store& store, const std::string& file);

}  // namespace zuvo::host
