// Counts by name, as the map and the summary list them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::index {

class Tally {
 public:
  struct Item {
    std::string_view name;
    uint64_t count;
  };

  void add(std::string_view name) {
    auto found = counts_.find(name);
    if (found == counts_.end()) found = counts_.emplace(name, 0).first;
    ++found->second;
    ++total_;
  }

  uint64_t total() const { return total_; }

  // The highest counts first, equal ones by name.
  std::vector<Item> largest(size_t at_most = SIZE_MAX) const {
    std::vector<Item> items;
    items.reserve(counts_.size());
    for (const auto& [name, count] : counts_) items.push_back({name, count});
    std::ranges::stable_sort(items, std::greater(), &Item::count);
    items.resize(std::min(items.size(), at_most));
    return items;
  }

 private:
  std::map<std::string, uint64_t, std::less<>> counts_;
  uint64_t total_ = 0;
};

}  // namespace zuvo::index
