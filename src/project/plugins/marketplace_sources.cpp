/*
 * Keeps the list of marketplaces and the folders that belong to it. A change to the list takes the
 * lock, loads the list, edits it in memory, stages it with any folders in one FileChange and
 * commits, so the list and the folders change together. An import from GitHub has two steps: a
 * plan fixes the id and target folder, and the finish unpacks, reads and lists the copy. Functions
 * that only read take no lock.
 */
#include "project/plugins/marketplace_sources.h"

#include <algorithm>
#include <mutex>

#include "base/text.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"
#include "project/plugins/resources.h"
#include "project/plugins/stored_list.h"

namespace zuvo::plugins {
namespace {

using SourceKind = protocol::MarketplaceSourceKind;
using Sources = std::vector<Source>;

// Applies to the slug alone: a prefix such as "github-" or a suffix such as "-2" comes on top.
constexpr size_t max_slug_length = 40;

// Held from loading the list until it is saved.
std::mutex sources_mutex;

struct SourceList {
  Sources sources;
  JSON_RECORD(SourceList);
};

void SourceList::describe(Fields& fields) {
  fields.optional("sources", &Self::sources);
}

MarketplaceResult<Path> sources_path(const InstructionSources& sources) {
  return TRY(marketplace_dir(sources)) / "sources.json";
}

// `base`, or the first of base-2, base-3 and so on that is not taken.
template <class IsTaken>
std::string first_free(const std::string& base, IsTaken is_taken) {
  // With "tools" and "tools-2" taken, the loop tries both and returns "tools-3".
  auto name = base;
  for (size_t number = 2; is_taken(name); ++number) name = fmt::format("{}-{}", base, number);
  return name;
}

// The list is written when the change is committed.
MarketplaceResult<> save(const InstructionSources& sources, Sources list, os::FileChange& change) {
  auto path = TRY(sources_path(sources));
  // A name that is taken by something that does not read as a list means a damaged file. It is
  // moved to sources.json.damaged, or .damaged-2 if that exists, because the Replace below would
  // otherwise destroy it. The move happens at once and is not part of `change`.
  if (!read_stored_list<SourceList>(path) && os::name_is_taken(path)) {
    TRY(os::rename(path, first_free(path.string() + ".damaged", os::name_is_taken)));
  }
  TRY(change.add_file(path, json::write_pretty(SourceList{std::move(list)}), os::Placement::Replace));
  return {};
}

// "My Tools!" becomes "my tools " and then "my-tools". Each byte outside ASCII letters and digits
// turns into a space, so a name without any of those yields "marketplace".
std::string marketplace_slug(std::string_view name) {
  auto spaced = text::ascii_lower(name);
  std::ranges::replace_if(spaced, [](unsigned char byte) { return !text::is_ascii_alphanumeric(byte); }, ' ');
  auto slug = text::join(text::split_whitespace(spaced), "-").substr(0, max_slug_length);
  return slug.empty() ? "marketplace" : slug;
}

// The caller must hold sources_mutex and pass the list loaded under it, or the id chosen here
// might no longer be free. This commits `change`, including what the caller staged in it before.
MarketplaceResult<Source> append_local(const InstructionSources& sources, Sources list, SourceKind kind,
                                       std::string_view name, const Path& folder, os::FileChange& change) {
  auto is_taken = [&](const std::string& id) { return std::ranges::count(list, id, &Source::id) > 0; };
  Source source{first_free(marketplace_slug(name), is_taken), kind, std::string(name),
                instructions::path_text(folder)};
  list.push_back(source);
  TRY(save(sources, std::move(list), change));
  TRY(change.commit());
  return source;
}

// The id comes from a file that can be edited by hand, and its folder gets deleted with all that is in it.
MarketplaceResult<Path> cache_folder(const InstructionSources& sources, std::string_view id) {
  // Without dots or slashes an id is a single folder name: "../x" is refused and cannot lead out
  // of the cache. Slugs consist of just these characters, so the ids made here pass.
  if (id.empty() || id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != id.npos) {
    return refuse("That folder could not be opened.");
  }
  return TRY(marketplace_dir(sources)) / "cache" / id;
}

Result<> write_empty_marketplace(const Path& folder, std::string_view name) {
  TRY(os::create_folders(folder / "plugins"));
  auto manifest = json::object({{"name", name}, {"plugins", json::array()}});
  TRY(instructions::write_with_parents(folder / marketplace_manifest_path, json::write_pretty(manifest)));
  return os::write_file(folder / "README.md",
                        text::replace_all(resources::marketplace_readme_txt, "<name>", name));
}

}  // namespace

// Takes no lock, so that the functions below can call it while they hold sources_mutex, which must
// not be locked twice by one thread.
MarketplaceResult<Sources> marketplace_sources_load(const InstructionSources& sources) {
  auto path = TRY(sources_path(sources));
  return read_stored_list<SourceList>(path).value_or(SourceList()).sources;
}

MarketplaceResult<Path> marketplace_source_root(const InstructionSources& sources, const Source& source) {
  // The location of a GitHub source is "owner/repo" and not a folder, so its folder is derived
  // from the id.
  if (source.kind == SourceKind::Github) return cache_folder(sources, source.id);
  return source.location;
}

MarketplaceResult<MarketplaceListing> marketplace_source_read(const InstructionSources& sources,
                                                              const Source& source) {
  return marketplace_read_folder(TRY(marketplace_source_root(sources, source)));
}

MarketplaceResult<Source> marketplace_source_add_disk(const InstructionSources& sources, const Path& folder) {
  // Reading comes before the lock: other changes need not wait for the disk, and a folder that is
  // no marketplace is refused before the list is touched.
  auto listing = TRY(marketplace_read_folder(folder));
  auto root = TRY(os::canonical(folder));

  std::lock_guard lock(sources_mutex);
  auto list = TRY(marketplace_sources_load(sources));
  // Both sides are the text of a canonical path, as append_local stores it, so another spelling of
  // the same folder is still found.
  if (std::ranges::count(list, instructions::path_text(root), &Source::location) > 0) {
    return refuse(MarketplaceError::Kind::MarketplaceAlreadyAdded);
  }
  auto change = TRY(instructions::user_file_change(sources));
  return append_local(sources, std::move(list), SourceKind::Disk, listing.name, root, change);
}

MarketplaceResult<Source> marketplace_source_create(const InstructionSources& sources,
                                                    std::string_view name) {
  name = text::trim(name);
  if (!instructions::is_valid_slug(name)) {
    return refuse(
        "A marketplace name uses lowercase letters, digits, - and _, starting with a letter or digit.");
  }
  std::lock_guard lock(sources_mutex);
  auto list = TRY(marketplace_sources_load(sources));
  // Loading the list fails without a home folder, which is why zuvo_home can be dereferenced here.
  // The slug check above keeps `name` to a single path part.
  auto folder = *sources.zuvo_home / "marketplaces" / name;
  if (os::name_is_taken(folder)) return refuse(instructions::path_text(folder) + " already exists.");
  auto change = TRY(instructions::user_file_change(sources));
  // The files are written to the folder that add_folder returns, while the list records `folder`,
  // where they will be after the commit in append_local.
  TRY(write_empty_marketplace(TRY(change.add_folder(folder, os::Placement::New)), name));
  return append_local(sources, std::move(list), SourceKind::Created, name, folder, change);
}

MarketplaceResult<> marketplace_source_remove(const InstructionSources& sources, std::string_view id) {
  std::lock_guard lock(sources_mutex);
  auto list = TRY(marketplace_sources_load(sources));
  auto source = std::ranges::find(list, id, &Source::id);
  if (source == list.end()) return refuse("That marketplace is not added.");
  auto change = TRY(instructions::user_file_change(sources));
  // The kind decides whether anything is deleted, so the folders of other sources stay. An id that
  // cache_folder refuses does not block the removal: the entry leaves the list and no folder is
  // touched.
  if (auto copy = cache_folder(sources, id); copy && source->kind == SourceKind::Github) {
    TRY(change.remove(*copy));
  }
  // Erasing invalidates `source`, so this has to follow its last use.
  list.erase(source);
  TRY(save(sources, std::move(list), change));
  TRY(change.commit());
  return {};
}

MarketplaceResult<GithubSourcePlan> marketplace_github_source(const InstructionSources& sources,
                                                              std::string_view input) {
  auto repo = github_repo_parse(input);
  if (!repo) return refuse("Enter a GitHub repository as owner/repo or its link.");
  // "Acme/My.Tools" gives "github-acme-my-tools". The id depends on the owner and repository
  // alone, which lets a repeated import find its earlier entry and folder.
  auto id = fmt::format("github-{}-{}", marketplace_slug(repo->owner), marketplace_slug(repo->repo));
  return GithubSourcePlan{*repo, id, repo->archive_url(), TRY(cache_folder(sources, id))};
}

MarketplaceResult<Source> marketplace_github_finish(const InstructionSources& sources,
                                                    const GithubSourcePlan& plan, const Unpack& unpack) {
  auto change = TRY(instructions::user_file_change(sources));
  auto incoming = TRY(change.add_folder(plan.target, os::Placement::Replace));
  // Runs without the lock, so a long unpacking does not hold up other changes. A failure here or
  // in the reading below returns before the commit.
  TRY(unpack(incoming));
  // Read where it is staged, and named as the folder that it is about to become.
  auto listing = TRY(marketplace_read_folder(incoming, plan.target.filename().string()));

  std::lock_guard lock(sources_mutex);
  auto list = TRY(marketplace_sources_load(sources));
  Source source{plan.id, SourceKind::Github, listing.name, plan.owner + '/' + plan.repo, plan.reference};
  // An earlier entry is overwritten where it stands and keeps its place in the list; otherwise a
  // new one goes to the end.
  auto earlier = std::ranges::find(list, plan.id, &Source::id);
  (earlier == list.end() ? list.emplace_back() : *earlier) = source;
  TRY(save(sources, std::move(list), change));
  TRY(change.commit());
  return source;
}

}  // namespace zuvo::plugins
