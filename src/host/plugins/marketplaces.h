// The user's marketplaces and what they offer. Every call reads the folders anew; only adding from GitHub and
// refreshing use the network. Safe to call from any thread.
#pragma once

#include <mutex>

#include "host/instructions/instruction_services.h"
#include "project/plugins/marketplace_sources.h"

namespace zuvo::host {

class Marketplaces {
 public:
  using Source = plugins::Source;

  explicit Marketplaces(const InstructionServices& services) : services_(services) {}

  // A source that cannot be read is listed with the reason.
  std::vector<protocol::MarketplaceSourceView> views() const;
  HostResult<protocol::MarketplaceListing> listing(std::string_view source_id) const;
  HostResult<protocol::PluginDetail> plugin(std::string_view source_id, std::string_view slug) const;

  HostResult<Source> add_folder(const Path& folder);
  HostResult<Source> create(std::string_view name);
  // Adding a repository again refreshes it.
  HostResult<Source> add_github(std::string_view input, const Cancel& cancel);
  HostResult<Source> refresh(std::string_view source_id, const Cancel& cancel);
  HostResult<> remove(std::string_view source_id);

 private:
  instructions::InstructionSources folders() const { return services_.sources(std::nullopt); }
  std::vector<Source> recorded() const;
  HostResult<Source> find(std::string_view source_id) const;
  HostResult<plugins::MarketplaceListing> read(std::string_view source_id) const;

  const InstructionServices& services_;
  std::mutex unpacking_;
};

}  // namespace zuvo::host
