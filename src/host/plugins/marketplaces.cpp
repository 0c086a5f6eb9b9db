/*
 * Answers questions about the recorded marketplaces and changes that record. A lookup goes from an
 * id through the recorded sources to a fresh read of that source's offer, and the result is turned
 * into the protocol's form. Changes are passed to the plugins functions, with a download first
 * when the source is on GitHub. Nothing is cached between calls; the one state kept here is the
 * lock around unpacking.
 */
#include "host/plugins/marketplaces.h"

#include "host/plugins/github_import.h"
#include "host/plugins/marketplace_result.h"

namespace zuvo::host {

using plugins::Source;

std::vector<protocol::MarketplaceSourceView> Marketplaces::views() const {
  std::vector<protocol::MarketplaceSourceView> shown;
  for (const auto& source : recorded()) {
    // A failed read becomes a row with the error in place of the count, so one broken source does
    // not hide the others.
    if (auto offer = plugins::marketplace_source_read(folders(), source)) {
      shown.push_back({.source = source, .plugin_count = offer->plugins.size()});
    } else {
      shown.push_back({.source = source, .error = offer.error().message()});
    }
  }
  return shown;
}

HostResult<protocol::MarketplaceListing> Marketplaces::listing(std::string_view source_id) const {
  auto offer = TRY(read(source_id));
  protocol::MarketplaceListing shown{.name = offer.name, .unavailable = offer.skipped};
  for (const auto& detail : offer.plugins) shown.plugins.push_back(protocol::plugin_summary(detail));
  return shown;
}

HostResult<protocol::PluginDetail> Marketplaces::plugin(std::string_view source_id,
                                                        std::string_view slug) const {
  auto offer = TRY(read(source_id));
  // The offer is a local copy, so the detail can be moved out of it. The first match on the slug
  // wins.
  for (auto& detail : offer.plugins)
    if (detail.slug == slug) return std::move(detail);
  return fail(IpcError::not_found("That plugin is not in this marketplace."));
}

HostResult<Source> Marketplaces::add_folder(const Path& folder) {
  return to_host_result(plugins::marketplace_source_add_disk(folders(), folder));
}

HostResult<Source> Marketplaces::create(std::string_view name) {
  return to_host_result(plugins::marketplace_source_create(folders(), name));
}

HostResult<Source> Marketplaces::add_github(std::string_view input, const Cancel& cancel) {
  auto plan = TRY(to_host_result(plugins::marketplace_github_source(folders(), input)));
  auto archive = TRY(marketplace_github_download(plan.url, cancel));
  // The lock is taken only after the download, so slow downloads can run side by side while
  // unpacking takes turns. One lock serves every repository, which also keeps two imports of the
  // same one apart.
  std::lock_guard lock(unpacking_);
  return marketplace_unpack_download(folders(), plan, archive);
}

HostResult<Source> Marketplaces::refresh(std::string_view source_id, const Cancel& cancel) {
  auto source = TRY(find(source_id));
  if (source.kind != protocol::MarketplaceSourceKind::Github)
    return fail("Only a GitHub marketplace is downloaded, so only it can be refreshed.");
  // The address is put back into the form that a user could enter: a reference "dev" adds
  // "/tree/dev" to the location. A refresh thus takes the same path as adding.
  return add_github(source.reference ? source.location + "/tree/" + *source.reference : source.location,
                    cancel);
}

HostResult<> Marketplaces::remove(std::string_view source_id) {
  return to_host_result(plugins::marketplace_source_remove(folders(), source_id));
}

// A record that cannot be loaded counts as empty, so find then answers that the marketplace is not
// added.
std::vector<Source> Marketplaces::recorded() const {
  return plugins::marketplace_sources_load(folders()).value_or(std::vector<Source>());
}

HostResult<Source> Marketplaces::find(std::string_view source_id) const {
  for (auto& source : recorded())
    if (source.id == source_id) return std::move(source);
  return fail(IpcError::not_found("That marketplace is not added."));
}

HostResult<plugins::MarketplaceListing> Marketplaces::read(std::string_view source_id) const {
  return to_host_result(plugins::marketplace_source_read(folders(), TRY(find(source_id))));
}

}  // namespace zuvo::host
