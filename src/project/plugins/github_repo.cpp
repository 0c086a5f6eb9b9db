#include "project/plugins/github_repo.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "base/encoding.h"
#include "base/text.h"

namespace zuvo::plugins {
namespace {

std::string_view without_host(std::string_view link) {
  for (auto prefix : {"https://github.com/", "http://github.com/", "git@github.com:", "github.com/"}) {
    if (auto rest = text::strip_prefix(link, prefix)) return *rest;
  }
  return link;
}

std::string_view without_git_suffixes(std::string_view name) {
  while (auto shorter = text::strip_suffix(name, ".git")) name = *shorter;
  return name;
}

bool is_valid_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  return std::ranges::all_of(name, [](char character) {
    return text::is_ascii_alphanumeric(character) || std::string_view("-._").contains(character);
  });
}

bool is_valid_reference(std::string_view reference) {
  return !reference.empty() && !reference.contains("..") &&
         std::ranges::none_of(text::chars(reference), text::is_space);
}

}  // namespace

std::string GithubRepo::archive_url() const {
  // A branch may hold "#", "%" or "&", which would otherwise end or change the path.
  return fmt::format("https://codeload.github.com/{}/{}/tar.gz/{}", owner, repo,
                     reference ? percent_encode(*reference, "/") : "HEAD");
}

std::optional<GithubRepo> github_repo_parse(std::string_view input) {
  auto pieces = text::split(without_git_suffixes(without_host(text::trim_end(text::trim(input), "/"))), "/");
  if (pieces.size() < 2) return std::nullopt;
  GithubRepo parsed{std::string(pieces[0]), std::string(without_git_suffixes(pieces[1]))};
  if (!is_valid_name(parsed.owner) || !is_valid_name(parsed.repo)) return std::nullopt;
  if (pieces.size() == 2) return parsed;

  parsed.reference = text::join(std::span(pieces).subspan(3), "/");
  if (pieces[2] != "tree" || !is_valid_reference(*parsed.reference)) return std::nullopt;
  return parsed;
}

}  // namespace zuvo::plugins
