/*
 * Decides from a node's kind whether it is an identifier to count and whether it defines a symbol.
 * Each language has a list of identifier kinds and a table of rules, which pair a node kind with a
 * function that classifies it. `Grammar::of` turns these into one Grammar per language, whose
 * roles are indexed by symbol number, so that a walk compares no strings to find a node's role.
 * The function gets a Site and returns a Definition or nothing. The ChildScope in the Definition
 * tells the walk what to do with the nodes inside.
 */
#include "project/index/grammars.h"

#include <algorithm>

#include "base/scope_exit.h"
#include "base/text.h"
#include "base/utf8.h"

extern "C" {
// The grammars are C libraries, so these names must match theirs without C++ mangling.
const TSLanguage* tree_sitter_rust();
const TSLanguage* tree_sitter_typescript();
const TSLanguage* tree_sitter_tsx();
const TSLanguage* tree_sitter_python();
const TSLanguage* tree_sitter_go();
}

namespace zuvo::index {
namespace {

using enum ChildScope;
using enum SymbolKind;
using MaybeDefinition = std::optional<Definition>;

// Looking at nodes. A missing node has no kind and no text.

std::string_view kind_of(TSNode node) {
  // The check comes first because a null node has no subtree to ask. It lets callers nest
  // `kind_of(field(...))` without testing whether the field exists.
  return ts_node_is_null(node) ? "" : ts_node_type(node);
}

TSNode field(TSNode node, std::string_view name) {
  return ts_node_child_by_field_name(node, name.data(), static_cast<uint32_t>(name.size()));
}

// Empty when the field is missing, blank or not valid UTF-8, so callers need only one test.
std::string_view field_text(const Site& site, std::string_view name) {
  return text::trim(node_text(field(site.node, name), site.source));
}

// Whether the node's ancestors are exactly of these kinds, from the root down.
bool lies_in(const Site& site, std::initializer_list<std::string_view> kinds) {
  // The node itself is not among its ancestors. One level more or less breaks the match, which is
  // how the callers tell top-level code from nested code.
  return std::ranges::equal(site.ancestors, kinds, {}, kind_of);
}

// The first node of that kind in pre-order. It walks with a cursor because the depth is the file's to choose.
std::optional<TSNode> find_descendant_of_kind(TSNode start, std::string_view kind) {
  if (ts_node_is_null(start)) return std::nullopt;
  TSTreeCursor cursor = ts_tree_cursor_new(start);
  ScopeExit delete_cursor([&] { ts_tree_cursor_delete(&cursor); });
  // The start node is tested too. The search goes down first, then sideways, and climbs only when
  // no sibling is left. The cursor cannot climb above the node it began at, so a failed climb
  // means that nothing was found.
  while (kind_of(ts_tree_cursor_current_node(&cursor)) != kind) {
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) return std::nullopt;
    }
  }
  // The node points into the tree, not into the cursor, and so outlives the cursor's deletion.
  return ts_tree_cursor_current_node(&cursor);
}

// Rules that the languages share.

MaybeDefinition define(const Site& site, SymbolKind kind, ChildScope scope) {
  auto name = field_text(site, "name");
  // Returning nothing also leaves the scope as it was, so definitions inside a nameless node can
  // still be found.
  if (name.empty()) return std::nullopt;
  return Definition{kind, name, scope};
}

// With kind and scope as template arguments, each pair becomes a plain function that a constexpr
// table can hold.
template <SymbolKind kind, ChildScope scope>
MaybeDefinition named(const Site& site) {
  return define(site, kind, scope);
}

MaybeDefinition function_or_method(const Site& site) {
  // A parent is set inside an `impl`, a trait or a class, so the same node kind is a method there
  // and a function elsewhere.
  return define(site, site.has_parent ? Method : Function, SymbolsOff);
}

// Rust.

MaybeDefinition rust_impl_block(const Site& site) {
  auto type = field_text(site, "type");
  if (type.empty()) return std::nullopt;
  // No kind is set, so the block yields no symbol and its name only serves as parent. `Wrapper<T>`
  // is cut to `Wrapper`; without a `<`, `find` gives `npos` and the whole text stays.
  return Definition{.name = text::trim(type.substr(0, type.find('<'))), .scope = Parent};
}

MaybeDefinition rust_test_module(const Site& site) {
  // Other modules return nothing here and are walked as if their contents stood outside them.
  if (field_text(site, "name") != "tests") return std::nullopt;
  return Definition{.scope = SymbolsOff};
}

constexpr std::string_view rust_and_go_identifiers[] = {"identifier", "type_identifier", "field_identifier"};

constexpr Grammar::Rule rust_rules[] = {
    {"function_item", function_or_method},
    {"function_signature_item", function_or_method},
    {"struct_item", named<Struct, Inherit>},
    {"union_item", named<Struct, Inherit>},
    {"enum_item", named<Enum, Inherit>},
    {"trait_item", named<Trait, Parent>},
    {"type_item", named<Type, Inherit>},
    {"const_item", named<Const, SymbolsOff>},
    {"static_item", named<Const, SymbolsOff>},
    {"impl_item", rust_impl_block},
    {"mod_item", rust_test_module},
};

// Go.

MaybeDefinition go_method(const Site& site) {
  // Go methods stand outside their type, so the parent comes from the receiver instead of the
  // enclosing scope. In `(s *Server)` the name `s` is passed over, being a plain identifier. In
  // `List[T]` pre-order meets `List` before `T`.
  auto method = define(site, Method, SymbolsOff);
  auto receiver = find_descendant_of_kind(field(site.node, "receiver"), "type_identifier");
  if (method && receiver) method->own_parent = node_text(*receiver, site.source);
  return method;
}

MaybeDefinition go_type(const Site& site) {
  // The kind depends on what follows the name: `struct{}` gives a struct, `interface{ Run() }` an
  // interface, and `int` a plain type. Aliases go through the same choice.
  auto type = kind_of(field(site.node, "type"));
  if (type == "struct_type") return define(site, Struct, Inherit);
  return define(site, type == "interface_type" ? Interface : Type, Inherit);
}

constexpr Grammar::Rule go_rules[] = {
    {"function_declaration", named<Function, SymbolsOff>},
    {"method_declaration", go_method},
    {"type_spec", go_type},
    {"type_alias", go_type},
    {"const_spec", named<Const, SymbolsOff>},
};

// Python.

bool is_constant_name(std::string_view name) {
  auto is_capital = [](char letter) { return letter >= 'A' && letter <= 'Z'; };
  auto is_allowed = [&](char letter) {
    return is_capital(letter) || text::is_ascii_digit(letter) || letter == '_';
  };
  // `MAX_SIZE` passes, while `_` fails for want of a capital. The second test also rejects an
  // empty name, for which `all_of` alone would be true.
  return std::ranges::all_of(name, is_allowed) && std::ranges::any_of(name, is_capital);
}

MaybeDefinition python_constant(const Site& site) {
  // In `max_size = _ = 1` the inner assignment has the outer one as an ancestor, so it is turned
  // away here.
  if (!lies_in(site, {"module", "expression_statement"})) return std::nullopt;
  TSNode left = field(site.node, "left");
  auto name = node_text(left, site.source);
  if (kind_of(left) != "identifier" || !is_constant_name(name)) return std::nullopt;
  return Definition{Const, name, SymbolsOff};
}

constexpr std::string_view python_identifiers[] = {"identifier"};

constexpr Grammar::Rule python_rules[] = {
    {"function_definition", function_or_method},
    {"class_definition", named<Class, Parent>},
    {"assignment", python_constant},
};

// TypeScript, TSX and JavaScript.

bool is_top_level_const(const Site& declarator) {
  bool top_level = lies_in(declarator, {"program", "lexical_declaration"}) ||
                   lies_in(declarator, {"program", "export_statement", "lexical_declaration"});
  // `let` and `const` share the node kind `lexical_declaration`, so the declaration's own text has
  // to tell them apart. `back()` may be called only after `top_level` holds, which proves that
  // there is an ancestor.
  return top_level &&
         declarator.source.substr(ts_node_start_byte(declarator.ancestors.back())).starts_with("const");
}

bool is_require_call(TSNode value, std::string_view source) {
  return kind_of(value) == "call_expression" && node_text(field(value, "function"), source) == "require";
}

MaybeDefinition typescript_variable(const Site& site) {
  TSNode value = field(site.node, "value");
  // Leaves out `let x;`, which has no value, and patterns such as `{ a } = fs`, which are not one
  // name.
  if (kind_of(field(site.node, "name")) != "identifier" || ts_node_is_null(value)) return std::nullopt;
  // Functions are tested before constants, so `let handler = () => {}` is taken as well, and not
  // only at the top level.
  if (text::is_one_of(kind_of(value),
                      {"function", "arrow_function", "function_expression", "generator_function"})) {
    return define(site, Function, SymbolsOff);
  }
  if (!is_top_level_const(site) || is_require_call(value, site.source)) return std::nullopt;
  return define(site, Const, SymbolsOff);
}

constexpr std::string_view typescript_identifiers[] = {"identifier", "type_identifier", "property_identifier",
                                                       "shorthand_property_identifier"};

// Classes and interfaces become the parent of their methods. Enums and type aliases pass on the
// scope they are in, so a method inside a type alias does not get the alias as its parent.
constexpr Grammar::Rule typescript_rules[] = {
    {"function_declaration", named<Function, SymbolsOff>},
    {"generator_function_declaration", named<Function, SymbolsOff>},
    {"function_signature", named<Function, SymbolsOff>},
    {"class_declaration", named<Class, Parent>},
    {"abstract_class_declaration", named<Class, Parent>},
    {"interface_declaration", named<Interface, Parent>},
    {"method_definition", named<Method, SymbolsOff>},
    {"method_signature", named<Method, SymbolsOff>},
    {"abstract_method_signature", named<Method, SymbolsOff>},
    {"enum_declaration", named<Enum, Inherit>},
    {"type_alias_declaration", named<Type, Inherit>},
    {"variable_declarator", typescript_variable},
};

}  // namespace

// The result is a view into `source`, which must outlive it. Bytes that are not valid UTF-8 give
// an empty text, which the rules treat as no name and the count leaves out as too short.
std::string_view node_text(TSNode node, std::string_view source) {
  if (ts_node_is_null(node)) return {};
  uint32_t start = ts_node_start_byte(node);
  auto bytes = source.substr(start, ts_node_end_byte(node) - start);
  return utf8::is_valid(bytes) ? bytes : std::string_view();
}

const Grammar& Grammar::of(Lang lang) {
  // The rows must stand in the order of the values of Lang, because the value is the index: Python
  // is 3 and finds the fourth row. A new language needs its row at the same place. The table is
  // built on the first call and shared afterwards.
  static const Grammar in_order_of_lang[] = {
      {tree_sitter_rust(), rust_and_go_identifiers, rust_rules},
      {tree_sitter_typescript(), typescript_identifiers, typescript_rules},
      {tree_sitter_tsx(), typescript_identifiers, typescript_rules},
      {tree_sitter_python(), python_identifiers, python_rules},
      {tree_sitter_go(), rust_and_go_identifiers, go_rules},
  };
  return in_order_of_lang[std::to_underlying(lang)];
}

Grammar::Grammar(const TSLanguage* language, std::span<const std::string_view> identifiers,
                 std::span<const Rule> rules)
    : language_(language), roles_(ts_language_symbol_count(language)) {
  // Several symbol numbers can bear the same name, so the loop goes through the numbers and looks
  // up each name, rather than giving each rule one number.
  for (size_t number = 0; number < roles_.size(); ++number) {
    std::string_view kind = ts_language_symbol_name(language, static_cast<TSSymbol>(number));
    auto rule = std::ranges::find(rules, kind, &Rule::node_kind);
    roles_[number] = {text::is_one_of(kind, identifiers), rule == rules.end() ? nullptr : rule->classify};
  }
}

Grammar::Role Grammar::role_of(TSNode node) const {
  // For a node that a rule renames this is the number of the new name, so the roles follow the
  // kinds that `ts_node_type` shows.
  TSSymbol number = ts_node_symbol(node);
  return number < roles_.size() ? roles_[number] : Role();  // an error node's number lies beyond the table
}

std::optional<Definition> Grammar::classify_definition(const Site& site) const {
  Classify classify = role_of(site.node).classify;
  // Most kinds have no rule; their null pointer means no definition, and the walk goes on in the
  // same scope.
  return classify ? classify(site) : std::nullopt;
}

}  // namespace zuvo::index
