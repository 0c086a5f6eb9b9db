// The user's search through every text file of a project. Ignore files are honoured, and links are not
// followed. Safe to call from any thread.
#pragma once

#include "base/result.h"
#include "base/task/cancel.h"
#include "os/path.h"
#include "protocol/search.h"

namespace zuvo::search {

// Stops at 10,000 matches or 2,000 files. Fails only for a query or a path pattern that does not compile.
Result<protocol::WorkspaceSearchResult> workspace_search_run(const Path& root,
                                                             const protocol::SearchOptions& options,
                                                             const Cancel& cancel = {});

}  // namespace zuvo::search
