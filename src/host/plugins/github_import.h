// The two steps that bring a GitHub repository onto this computer as a marketplace.
#pragma once

#include "base/task/cancel.h"
#include "host/host_result.h"
#include "project/plugins/marketplace_sources.h"

namespace zuvo::host {

// The whole archive, of at most 50 MiB.
HostResult<std::string> marketplace_github_download(const std::string& url, const Cancel& cancel);

// The earlier copy stays until the new one has been unpacked and read. Imports of one repository must not
// overlap.
HostResult<plugins::Source> marketplace_unpack_download(const instructions::InstructionSources& sources,
                                                        const plugins::GithubSourcePlan& plan,
                                                        std::string_view archive);

}  // namespace zuvo::host
