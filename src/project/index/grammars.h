// For each language: its tree-sitter grammar, and which of its nodes mention or define something.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "project/index/file_entry.h"

namespace zuvo::index {

// What a definition passes down to the nodes below it.
enum class ChildScope {
  Inherit,     // nothing new
  Parent,      // it becomes their parent
  SymbolsOff,  // they define nothing of interest: function bodies, initialisers, test modules
};

// Its texts point into the source.
struct Definition {
  std::optional<SymbolKind> kind;  // absent for a node that only opens a scope
  std::string_view name;
  ChildScope scope;
  std::optional<std::string_view> own_parent;  // in place of the enclosing one: the receiver of a Go method
};

// A node where the walk meets it.
struct Site {
  TSNode node;
  std::span<const TSNode> ancestors;  // the root first; ts_node_parent would search from the root each time
  bool has_parent;                    // it lies inside a class, trait or the like
  std::string_view source;
};

using Classify = std::optional<Definition> (*)(const Site&);

class Grammar {
 public:
  struct Rule {
    std::string_view node_kind;
    Classify classify;
  };

  // Safe to call, and the result to use, from any thread.
  static const Grammar& of(Lang lang);

  const TSLanguage* language() const { return language_; }
  bool is_identifier(TSNode leaf) const { return role_of(leaf).identifier; }
  std::optional<Definition> classify_definition(const Site& site) const;

 private:
  struct Role {
    bool identifier = false;
    Classify classify = nullptr;
  };

  Grammar(const TSLanguage* language, std::span<const std::string_view> identifiers,
          std::span<const Rule> rules);
  Role role_of(TSNode node) const;

  const TSLanguage* language_;
  std::vector<Role> roles_;  // by the grammar's number for a node kind, which spares comparing names
};

// The node's exact source text; empty when that is not valid UTF-8.
std::string_view node_text(TSNode node, std::string_view source);

}  // namespace zuvo::index
