// The user's list of marketplaces, kept in sources.json: folders on disk, folders that we created for them,
// and copies of GitHub repositories. Safe to call from any thread: changes take turns.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/instructions/sources.h"
#include "project/plugins/github_repo.h"
#include "project/plugins/marketplace_folder.h"
#include "protocol/marketplace.h"

namespace zuvo::plugins {

using Source = protocol::MarketplaceSourceRecord;

// A damaged file reads as an empty list; the next change sets it aside. Fails only without a home folder.
MarketplaceResult<std::vector<Source>> marketplace_sources_load(
    const instructions::InstructionSources& sources);

// The folder that a source is read from, and what it offers.
MarketplaceResult<Path> marketplace_source_root(const instructions::InstructionSources& sources,
                                                const Source& source);
MarketplaceResult<MarketplaceListing> marketplace_source_read(const instructions::InstructionSources& sources,
                                                              const Source& source);

MarketplaceResult<Source> marketplace_source_add_disk(const instructions::InstructionSources& sources,
                                                      const Path& folder);
MarketplaceResult<Source> marketplace_source_create(const instructions::InstructionSources& sources,
                                                    std::string_view name);

// Deletes the copy of a GitHub repository. Other folders are the user's, and stay.
MarketplaceResult<> marketplace_source_remove(const instructions::InstructionSources& sources,
                                              std::string_view id);

// An import is planned here; then the caller downloads `url`; then it is finished here, with a function
// that unpacks the download into the folder that it is given. Importing a repository again replaces its
// source.
struct GithubSourcePlan : GithubRepo {
  std::string id;
  std::string url;
  Path target;
};

MarketplaceResult<GithubSourcePlan> marketplace_github_source(const instructions::InstructionSources& sources,
                                                              std::string_view input);

using Unpack = std::function<MarketplaceResult<>(const Path& folder)>;

// The new copy replaces the earlier one, and the source is listed, together or not at all: after a failure
// or a crash the earlier copy is still in place. Imports of one repository must not overlap.
MarketplaceResult<Source> marketplace_github_finish(const instructions::InstructionSources& sources,
                                                    const GithubSourcePlan& plan, const Unpack& unpack);

}  // namespace zuvo::plugins
