#include "project/index/ranking.h"

#include <algorithm>
#include <cmath>

#include <boost/unordered/unordered_flat_map.hpp>

#include "project/index/file_names.h"

// Sums are formed in a fixed order, so that equal projects give equal scores to the last bit.

namespace zuvo::index {
namespace {

constexpr double damping = 0.85;
constexpr int iterations = 20;
constexpr size_t max_definers = 8;  // a name that more files define says nothing about any of them
constexpr double millis_per_day = 86'400'000;
constexpr double recency_scale_days = 14;
constexpr double recency_weight = 0.5;
constexpr double factor_without_symbols = 0.05;

}  // namespace

struct ReferenceGraph::Names {
  struct Name {
    std::vector<uint32_t> definers;
    uint32_t references = 0;
  };

  boost::unordered_flat_map<std::string_view, Name> defined;
};

ReferenceGraph::ReferenceGraph(const FileEntries& files) : files_(files), names_(std::make_unique<Names>()) {
  collect_definers();
  nodes_.reserve(files.size());
  for (uint32_t file = 0; file < files.size(); ++file) nodes_.push_back(link_file(file));
}

ReferenceGraph::~ReferenceGraph() = default;

void ReferenceGraph::collect_definers() {
  for (uint32_t file = 0; file < files_.size(); ++file) {
    for (const Symbol& symbol : files_[file].symbols) {
      auto& definers = names_->defined[symbol.name].definers;
      if (definers.empty() || definers.back() != file) definers.push_back(file);
    }
  }
}

ReferenceGraph::Node ReferenceGraph::link_file(uint32_t file) {
  Node node{.path_factor = file_name_factor(files_[file].path)};
  for (const Reference& reference : files_[file].refs) {
    auto found = names_->defined.find(reference.name);
    if (found == names_->defined.end()) continue;
    auto& [definers, references] = found->second;
    references += reference.count;
    if (definers.size() > max_definers) continue;

    double weight = std::log(reference.count + 1.0) / static_cast<double>(definers.size());
    for (uint32_t target : definers) {
      if (target == file) continue;
      node.edges.push_back({target, weight});
      node.out_weight += weight;
    }
  }
  return node;
}

uint32_t ReferenceGraph::reference_count(std::string_view symbol_name) const {
  auto found = names_->defined.find(symbol_name);
  return found == names_->defined.end() ? 0 : found->second.references;
}

// Favours files that changed lately, define something and look like main source. Adds up to 1.
std::vector<double> ReferenceGraph::prior(uint64_t now_ms) const {
  std::vector<double> prior(files_.size());
  double sum = 0;
  for (size_t file = 0; file < files_.size(); ++file) {
    const FileEntry& entry = files_[file];
    auto age = static_cast<double>(now_ms - std::min(now_ms, entry.mtime_ms));
    double recency = std::exp(age / -millis_per_day / recency_scale_days) * recency_weight + 1.0;
    prior[file] =
        nodes_[file].path_factor * (recency * (entry.symbols.empty() ? factor_without_symbols : 1.0));
    sum += prior[file];
  }
  for (double& share : prior) share /= sum;
  return prior;
}

// One iteration. A file without edges hands its rank to all files, in proportion to the prior.
std::vector<double> ReferenceGraph::spread(const std::vector<double>& rank,
                                           const std::vector<double>& prior) const {
  std::vector<double> next(prior.size());
  for (size_t file = 0; file < next.size(); ++file) next[file] = prior[file] * (1 - damping);

  double dangling = 0;
  for (size_t file = 0; file < next.size(); ++file) {
    const Node& node = nodes_[file];
    if (node.out_weight <= 0) {
      dangling += rank[file];
      continue;
    }
    double given = rank[file] * damping;
    for (auto [target, weight] : node.edges) next[target] += given * weight / node.out_weight;
  }

  for (size_t file = 0; file < next.size(); ++file) next[file] += prior[file] * (dangling * damping);
  return next;
}

Ranking ReferenceGraph::rank(uint64_t now_ms) const {
  auto shares = prior(now_ms);
  auto rank = shares;
  for (int iteration = 0; iteration < iterations; ++iteration) rank = spread(rank, shares);

  std::vector<RankedFile> ranked;
  ranked.reserve(files_.size());
  for (size_t file = 0; file < files_.size(); ++file) {
    ranked.push_back({&files_[file], rank[file] * nodes_[file].path_factor});
  }
  // The entries are sorted by path, so a stable sort leaves equal scores in that order.
  std::ranges::stable_sort(ranked, std::greater(), &RankedFile::score);
  return {std::move(ranked), *this};
}

}  // namespace zuvo::index
