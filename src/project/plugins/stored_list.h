// The two lists in the marketplace folder of the zuvo home: installed.json and sources.json.
#pragma once

#include <cerrno>

#include "base/record.h"
#include "base/text.h"
#include "os/file.h"
#include "project/instructions/sources.h"
#include "project/plugins/marketplace_error.h"

namespace zuvo::plugins {

using instructions::InstructionSources;

inline MarketplaceResult<Path> marketplace_dir(const InstructionSources& sources) {
  if (!sources.zuvo_home) return refuse(MarketplaceError::Kind::NoHome);
  return *sources.zuvo_home / "marketplace";
}

// A missing or blank file is an empty list. Any other failure means that the file holds something that a
// save would destroy. With an `Entry`, the record of each item in the list's `member`, a field that one of
// the items gives twice is such a failure too; in the other members of the file, which are passed over, it
// is not.
template <class List, class Entry = void>
Result<List> read_stored_list(const Path& path, std::string_view member = {}) {
  auto content = os::read_text(path);
  if (content ? text::is_blank(*content) : content.error().os_code == ENOENT) return List();
  if constexpr (std::is_void_v<Entry>) {
    return json::read<List>(TRY(std::move(content)));
  } else {
    std::vector<json::RepeatedKey> repeated_keys;
    auto value = TRY(json::parse(TRY(std::move(content)), repeated_keys));
    TRY(json::table_of<List>().refuse_repeated(repeated_keys, 1));
    TRY(json::table_of<Entry>().refuse_repeated(repeated_keys, 3, member));
    return json::from_value<List>(value);
  }
}

}  // namespace zuvo::plugins
