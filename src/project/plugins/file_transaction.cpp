#include "project/plugins/file_transaction.h"

#include "project/instructions/text_file.h"

namespace zuvo::plugins {

FileTransaction::~FileTransaction() {
  bool restored = true;
  while (applied_ > 0) {
    const auto& [from, to] = moves_[--applied_];
    restored &= os::rename(to, from).has_value();
  }
  // What could not be put back must not go with its waiting folder.
  if (!restored) {
    for (auto& [parent, folder] : waiting_folders_) folder.release();
  }
}

Result<> FileTransaction::remove(const Path& path) {
  if (is_free(path)) return {};
  auto waiting = TRY(waiting_place(path));
  moves_.push_back({path, waiting});
  return {};
}

Result<> FileTransaction::add_file(const Path& path, std::string_view content) {
  auto waiting = TRY(waiting_place(path));
  TRY(os::write_file(waiting, content));
  moves_.push_back({waiting, path});
  return {};
}

Result<> FileTransaction::add_folder(const Path& path, const std::map<Path, std::string_view>& files) {
  auto waiting = TRY(waiting_place(path));
  for (const auto& [relative, content] : files) {
    TRY(instructions::write_with_parents(waiting / relative, content));
  }
  moves_.push_back({waiting, path});
  return {};
}

bool FileTransaction::is_free(const Path& path) const {
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    if (move->from == path || move->to == path) return move->from == path;
  }
  return !os::name_is_taken(path);
}

Result<> FileTransaction::apply() {
  for (; applied_ < moves_.size(); ++applied_)
    TRY(os::rename_new(moves_[applied_].from, moves_[applied_].to));
  return {};
}

Result<Path> FileTransaction::waiting_place(const Path& path) {
  auto parent = path.parent_path();
  if (!waiting_folders_.contains(parent)) {
    TRY(os::create_folders(parent));
    auto folder = TRY(os::TemporaryFolder::create(".installing-", parent));
    waiting_folders_.emplace(parent, std::move(folder));
  }
  return waiting_folders_.at(parent).path() / std::to_string(moves_.size());
}

}  // namespace zuvo::plugins
