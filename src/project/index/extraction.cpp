#include "project/index/extraction.h"

#include <algorithm>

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
constexpr uint32_t narrow_node = 8;  // children that are reached by index

// One walk over one syntax tree.
class TreeWalk {
 public:
  TreeWalk(const Grammar& grammar, std::string_view source, TSNode root)
      : grammar_(grammar), source_(source), root_(root) {}

  Extraction run() && {
    visit(root_, {});
    return {std::move(symbols_), most_frequent_references()};
  }

 private:
  struct Scope {
    std::optional<std::string_view> parent;
    bool takes_symbols = true;
  };

  // Children are reached by index, which starts from the first child each time, so only where they are few;
  // a cursor steps through the others. Together these cost less than a cursor over every node. Only named
  // children are visited: an anonymous one is a keyword or a mark, a leaf that neither defines nor mentions.
  void visit(TSNode node, Scope scope) {
    uint32_t child_count = ts_node_child_count(node);
    if (child_count == 0) {
      if (grammar_.is_identifier(node)) count_reference(node_text(node, source_));
      return;
    }
    if (scope.takes_symbols) scope = take_definition(node, scope);
    if (ancestors_.size() == max_depth) return;

    ancestors_.push_back(node);
    if (child_count <= narrow_node) {
      uint32_t named = ts_node_named_child_count(node);
      for (uint32_t child = 0; child < named; ++child) visit(ts_node_named_child(node, child), scope);
    } else {
      TSTreeCursor cursor = ts_tree_cursor_new(node);
      ScopeExit delete_cursor([&] { ts_tree_cursor_delete(&cursor); });
      ts_tree_cursor_goto_first_child(&cursor);
      do {
        TSNode child = ts_tree_cursor_current_node(&cursor);
        if (ts_node_is_named(child)) visit(child, scope);
      } while (ts_tree_cursor_goto_next_sibling(&cursor));
    }
    ancestors_.pop_back();
  }

  void count_reference(std::string_view name) {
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

  std::vector<Reference> most_frequent_references() const {
    using Counted = std::pair<std::string_view, uint32_t>;
    std::vector<Counted> counted(counts_.begin(), counts_.end());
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
  std::vector<TSNode> ancestors_;
  std::vector<Symbol> symbols_;
  boost::unordered_flat_map<std::string_view, uint32_t> counts_;
};

}  // namespace

Extractor::Extractor() : parser_(ts_parser_new(), ts_parser_delete) {}

std::optional<Extraction> Extractor::extract_file(Lang lang, std::string_view source) {
  const Grammar& grammar = Grammar::of(lang);
  if (!ts_parser_set_language(parser_.get(), grammar.language())) return std::nullopt;
  TSTree* tree =
      ts_parser_parse_string(parser_.get(), nullptr, source.data(), static_cast<uint32_t>(source.size()));
  if (!tree) return std::nullopt;
  ScopeExit delete_tree([&] { ts_tree_delete(tree); });
  return TreeWalk(grammar, source, ts_tree_root_node(tree)).run();
}

}  // namespace zuvo::index
