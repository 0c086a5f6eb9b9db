// The ignore files in force inside one folder of a walk. Immutable, so threads can share it.
//
// From strongest to weakest: .ignore files, .gitignore files, the repository's info/exclude, the user's
// global git ignore file. Among files of one kind the nearest decides, and as in git, the .gitignore
// files of one repository say nothing about another that lies inside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "os/ignore_rules.h"

namespace zuvo::os {

// Folders are given as absolute paths that end in "/".
class IgnoreStack {
 public:
  // What a folder's listing shows, which saves looking for files that are not there.
  struct Markers {
    bool ignore = false;
    bool gitignore = false;
    bool git = false;

    void notice(std::string_view name);
  };

  // Everything that reaches `folder` from above.
  static IgnoreStack above(const std::string& folder, bool use_git_rules);

  // This stack with the files of `folder` on top.
  IgnoreStack entering(const std::string& folder, Markers markers) const;

  bool ignores(std::string_view path, bool is_folder) const;

 private:
  struct Layer {
    std::shared_ptr<const IgnoreRules> rules;
    size_t folder_length;
    std::shared_ptr<const Layer> outer;
  };
  using Layers = std::shared_ptr<const Layer>;

  static void push_file(Layers& layers, const std::string& folder, const std::string& file);
  void start_git_rules(const std::string& folder);

  Layers plain_;
  Layers git_;
  std::shared_ptr<const IgnoreRules> global_rules_;  // null when git's rules are not used
};

}  // namespace zuvo::os
