// Orders the files of a project by importance: a personalised PageRank over the graph in which a file
// points to the files that define the names it mentions.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "project/index/file_entry.h"

namespace zuvo::index {

struct RankedFile {
  const FileEntry* entry;
  double score;
};

struct Ranking;

// Everything about a ranking that does not depend on the time. It points into the entries that it was made
// from and may be used until they change.
class ReferenceGraph {
 public:
  explicit ReferenceGraph(const FileEntries& files);
  ReferenceGraph(const ReferenceGraph&) = delete;
  ReferenceGraph& operator=(const ReferenceGraph&) = delete;
  ~ReferenceGraph();

  // The ranking points into this graph.
  Ranking rank(uint64_t now_ms) const;

  // How often the name of a symbol occurs in the whole project.
  uint32_t reference_count(std::string_view symbol_name) const;

 private:
  struct Names;

  struct Edge {
    uint32_t target;
    double weight;
  };

  struct Node {
    std::vector<Edge> edges;
    double out_weight = 0;
    double path_factor = 1;
  };

  void collect_definers();
  Node link_file(uint32_t file);
  std::vector<double> prior(uint64_t now_ms) const;
  std::vector<double> spread(const std::vector<double>& rank, const std::vector<double>& prior) const;

  const FileEntries& files_;
  std::unique_ptr<Names> names_;
  std::vector<Node> nodes_;  // one for each file
};

struct Ranking {
  std::vector<RankedFile> files;  // every file, the most important first
  const ReferenceGraph& graph;
};

}  // namespace zuvo::index
