// What a person types or pastes to name a GitHub repository.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::plugins {

struct GithubRepo {
  std::string owner;
  std::string repo;
  std::optional<std::string> reference;  // a branch or a tag

  // Where GitHub serves the contents as a gzip-compressed tar archive.
  std::string archive_url() const;

  bool operator==(const GithubRepo&) const = default;
};

// Takes "owner/repo", with or without "/tree/<reference>", as it is or as a web or SSH link.
std::optional<GithubRepo> github_repo_parse(std::string_view input);

}  // namespace zuvo::plugins
