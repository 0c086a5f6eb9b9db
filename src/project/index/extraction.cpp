#include "project/index/extraction.h"

#include <algorithm>

#include <src/language.h>
#include <src/subtree.h>
#include <src/tree.h>
#include <boost/unordered/unordered_flat_map.hpp>

#include "base/scope_exit.h"
#include "base/text.h"
#include "base/utf8.h"
#include "project/index/grammars.h"

namespace zuvo::index {
namespace {

constexpr size_t max_depth = 160;
constexpr size_t min_identifier_bytes = 3;
constexpr size_t max_identifier_bytes = 64;
constexpr size_t max_references = 3000;
constexpr size_t max_signature_chars = 200;

// The runtime's own view of a node.
const Subtree& subtree_of(TSNode node) {
  return *static_cast<const Subtree*>(node.id);
}

// Whether the node has no children that a walk could visit.
bool is_leaf(Subtree subtree) {
  return ts_subtree_child_count(subtree) == 0 || subtree.ptr->visible_child_count == 0;
}

// Steps through the children of a node that has some, as the runtime's own iterator does.
struct ChildSteps {
  const Subtree* next;
  const Subtree* end;
  const TSSymbol* aliases;  // by the index among the children that are not extras; null when there are none
  uint32_t structural = 0;
  Length position;  // where the next child starts, once its padding is added
  bool first = true;

  explicit ChildSteps(TSNode node)
      : next(ts_subtree_children(subtree_of(node))),
        end(next + subtree_of(node).ptr->child_count),
        aliases(ts_language_alias_sequence(node.tree->language, subtree_of(node).ptr->production_id)),
        position({node.context[0], {node.context[1], node.context[2]}}) {}
};

using Counted = std::pair<std::string_view, uint32_t>;

}  // namespace

// What one walk leaves behind for the next, empty, which spares growing it again for each file.
struct Extractor::Scratch {
  std::vector<TSNode> ancestors;
  std::vector<TSNode> children;  // of the nodes on the path from the root, each node's after its parent's
  std::vector<ChildSteps> steps;
  boost::unordered_flat_map<std::string_view, uint32_t> counts;
  std::vector<Counted> counted;
};

namespace {

// One walk over one syntax tree.
class TreeWalk {
 public:
  TreeWalk(const Grammar& grammar, std::string_view source, TSNode root, Extractor::Scratch& scratch)
      : grammar_(grammar),
        source_(source),
        root_(root),
        ancestors_(scratch.ancestors),
        children_(scratch.children),
        steps_(scratch.steps),
        counts_(scratch.counts),
        counted_(scratch.counted) {}

  Extraction run() && {
    counts_.clear();
    if (is_leaf(subtree_of(root_))) {
      count_if_identifier(root_);
    } else {
      visit(root_, {});
    }
    return {std::move(symbols_), most_frequent_references()};
  }

 private:
  struct Scope {
    std::optional<std::string_view> parent;
    bool takes_symbols = true;
  };

  // A node with children. Only named children are visited: an anonymous one is a keyword or a mark, a leaf
  // that neither defines nor mentions. A named leaf is counted where it is found.
  void visit(TSNode node, Scope scope) {
    if (scope.takes_symbols) scope = take_definition(node, scope);
    if (ancestors_.size() == max_depth) return;

    ancestors_.push_back(node);
    size_t first = children_.size();
    append_named_children(node);
    size_t end = children_.size();
    for (size_t child = first; child < end; ++child) visit(children_[child], scope);
    children_.resize(first);
    ancestors_.pop_back();
  }

  // The node's named children in one pass, in the order in which ts_node_named_child gives them: it counts
  // from the first child at each call. A child that is not named, such as a hidden rule, stands for the
  // named children inside it.
  void append_named_children(TSNode node) {
    const TSLanguage* language = node.tree->language;
    ChildSteps own(node);  // the hidden rules inside, which are few, go on `steps_`
    while (true) {
      ChildSteps& steps = steps_.empty() ? own : steps_.back();
      if (steps.next == steps.end) {
        if (steps_.empty()) return;
        steps_.pop_back();
        continue;
      }
      Subtree child = *steps.next;
      TSSymbol alias = 0;
      if (!ts_subtree_extra(child)) {
        if (steps.aliases) alias = steps.aliases[steps.structural];
        ++steps.structural;
      }
      if (!std::exchange(steps.first, false)) {
        steps.position = length_add(steps.position, ts_subtree_padding(child));
      }
      TSNode found{{steps.position.bytes, steps.position.extent.row, steps.position.extent.column, alias},
                   steps.next++,
                   node.tree};
      steps.position = length_add(steps.position, ts_subtree_size(child));

      bool named = alias ? ts_language_symbol_metadata(language, alias).named
                         : ts_subtree_visible(child) && ts_subtree_named(child);
      if (named && is_leaf(child)) {
        count_if_identifier(found);
      } else if (named) {
        children_.push_back(found);
      } else if (ts_subtree_child_count(child) > 0 && child.ptr->named_child_count > 0) {
        steps_.emplace_back(found);
      }
    }
  }

  void count_if_identifier(TSNode leaf) {
    if (!grammar_.is_identifier(leaf)) return;
    auto name = node_text(leaf, source_);
    if (name.size() >= min_identifier_bytes && name.size() <= max_identifier_bytes) ++counts_[name];
  }

  // Records the symbol that the node defines, if any, and gives the scope of its children.
  Scope take_definition(TSNode node, Scope scope) {
    auto definition = grammar_.classify_definition({node, ancestors_, scope.parent.has_value(), source_});
    if (!definition) return scope;
    if (definition->kind) {
      symbols_.push_back({
          .name = std::string(definition->name),
          .kind = *definition->kind,
          .signature = signature_of(node),
          .line = ts_node_start_point(node).row + 1,
          .end_line = ts_node_end_point(node).row + 1,
          .parent =
              std::optional<std::string>(definition->own_parent ? definition->own_parent : scope.parent),
      });
    }
    if (definition->scope == ChildScope::Parent) scope.parent = definition->name;
    if (definition->scope == ChildScope::SymbolsOff) scope.takes_symbols = false;
    return scope;
  }

  std::string signature_of(TSNode node) const {
    // A minified file has thousands of definitions on one huge line, which must be read only once.
    if (!symbols_.empty() && symbols_.back().line == ts_node_start_point(node).row + 1) {
      return symbols_.back().signature;
    }
    size_t start = ts_node_start_byte(node);
    size_t line_start = source_.substr(0, start).rfind('\n') + 1;
    auto line = utf8::lossy(source_.substr(line_start, source_.find('\n', start) - line_start));
    return text::truncate_chars(text::trim(line), max_signature_chars, "...");
  }

  std::vector<Reference> most_frequent_references() {
    std::vector<Counted>& counted = counted_;
    counted.assign(counts_.begin(), counts_.end());
    if (counted.size() > max_references) {
      std::ranges::nth_element(
          counted, counted.begin() + max_references, [](const Counted& left, const Counted& right) {
            return std::tie(right.second, left.first) < std::tie(left.second, right.first);
          });
      counted.resize(max_references);
    }
    std::ranges::sort(counted, {}, &Counted::first);

    std::vector<Reference> references;
    references.reserve(counted.size());
    for (auto [name, count] : counted) references.push_back({std::string(name), count});
    return references;
  }

  const Grammar& grammar_;
  std::string_view source_;
  TSNode root_;
  std::vector<TSNode>& ancestors_;
  std::vector<TSNode>& children_;
  std::vector<ChildSteps>& steps_;
  boost::unordered_flat_map<std::string_view, uint32_t>& counts_;
  std::vector<Counted>& counted_;
  std::vector<Symbol> symbols_;
};

}  // namespace

Extractor::Extractor() : parser_(ts_parser_new(), ts_parser_delete), scratch_(std::make_unique<Scratch>()) {}

Extractor::~Extractor() = default;

std::optional<Extraction> Extractor::extract_file(Lang lang, std::string_view source) {
  const Grammar& grammar = Grammar::of(lang);
  if (!ts_parser_set_language(parser_.get(), grammar.language())) return std::nullopt;
  TSTree* tree =
      ts_parser_parse_string(parser_.get(), nullptr, source.data(), static_cast<uint32_t>(source.size()));
  if (!tree) return std::nullopt;
  ScopeExit delete_tree([&] { ts_tree_delete(tree); });
  return TreeWalk(grammar, source, ts_tree_root_node(tree), *scratch_).run();
}

}  // namespace zuvo::index
