// Adds and removes several files and folders, all or none.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/folder.h"

namespace zuvo::plugins {

// New items wait, and removed ones are kept, in a hidden folder beside their place: there no loader finds
// them, and a rename never has to cross file systems. Unless keep() is called, the destructor puts
// everything back as it was.
class FileTransaction {
 public:
  FileTransaction() = default;
  FileTransaction(const FileTransaction&) = delete;
  ~FileTransaction();

  Result<> remove(const Path& path);
  Result<> add_file(const Path& path, std::string_view content);
  Result<> add_folder(const Path& path, const std::map<Path, std::string_view>& files);

  // Whether nothing would be at `path` once the changes so far are applied.
  bool is_free(const Path& path) const;

  // Makes the changes, in the order in which they were asked for.
  Result<> apply();
  void keep() { applied_ = 0; }

 private:
  struct Move {
    Path from;
    Path to;
  };

  Result<Path> waiting_place(const Path& path);

  std::map<Path, os::TemporaryFolder> waiting_folders_;  // by the folder that they lie in
  std::vector<Move> moves_;
  size_t applied_ = 0;
};

}  // namespace zuvo::plugins
