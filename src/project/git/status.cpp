#include "project/git/status.h"

#include "base/text.h"

namespace zuvo::git {
namespace {

constexpr std::size_t max_entries = 500;

text::Halves cut_at(std::string_view whole, std::string_view separator) {
  return text::split_once(whole, separator).value_or(text::Halves{whole, ""});
}

// Such as "main...origin/main [ahead 2, behind 1]", "No commits yet on main" or "HEAD (no branch)".
void read_header(std::string_view header, protocol::GitStatusResult& result) {
  auto [local, tracking] = cut_at(header, "...");
  result.branch = cut_at(text::strip_prefix(local, "No commits yet on ").value_or(local), " ").first;

  auto [upstream, counts] = cut_at(tracking, " [");
  if (!upstream.empty()) result.upstream = upstream;
  auto commits = [](std::string_view digits) {
    return text::parse_number<std::uint32_t>(digits).value_or(0);
  };
  for (auto count : text::split(text::trim_end(counts, "]"), ", ")) {
    if (auto digits = text::strip_prefix(count, "ahead ")) result.ahead = commits(*digits);
    if (auto digits = text::strip_prefix(count, "behind ")) result.behind = commits(*digits);
  }
}

// Two status letters, a space and the path.
void read_file_record(std::string_view record, protocol::GitStatusResult& result) {
  auto path = record.substr(text::first_chars(record, 3).size());
  if (path.empty() || record.starts_with('!')) return;
  auto index = text::first_chars(record, 1);
  auto worktree = text::first_chars(record.substr(index.size()), 1);
  result.entries.push_back({std::string(path), std::string(index), std::string(worktree)});
}

}  // namespace

protocol::GitStatusResult parse_status(std::string_view listing) {
  protocol::GitStatusResult result;
  for (const auto& record : nul_split(listing)) {
    if (auto header = text::strip_prefix(record, "## ")) {
      read_header(*header, result);
    } else {
      read_file_record(record, result);
    }
  }
  return result;
}

Result<protocol::GitStatusResult> status(const Repository& repository) {
  // This is polled, so it must not take the index lock from under a commit.
  Words arguments{
      "--no-optional-locks",  "-c", "status.renames=false", "status", "--porcelain=v1", "-z", "--branch",
      "--untracked-files=all"};
  // Looking into a submodule would run git under that one's configuration.
  if (!repository.is_trusted()) arguments.emplace_back("--ignore-submodules=dirty");
  auto prefix = repository.prefix();
  if (!prefix.empty()) arguments.insert(arguments.end(), {"--", "."});

  auto listing = repository.output(std::move(arguments));
  if (!listing) {
    TRY(repository.check_exists());
    return fail(listing.error());
  }

  auto result = parse_status(*listing);
  if (result.entries.size() > max_entries) result.entries.resize(max_entries);
  // Git names them from the top. Taken from the folder, such a name could be that of another file.
  for (auto& entry : result.entries) entry.path.erase(0, prefix.size());
  return result;
}

}  // namespace zuvo::git
