/*
 * Reads a TOML rule document into a RuleFile in two stages. The text first becomes a JSON tree,
 * and then overloads of read_into walk that tree, with read_record matching a table's keys to
 * struct members. A dotted path travels down with the values so that an error can say where it
 * arose, and the first error ends the reading.
 */
#include "agent/compression/rule_file.h"

#include <toml++/toml.h>

#include <algorithm>

#include "base/json.h"
#include "base/text.h"

namespace zuvo::compression {
namespace {

// As JSON, a document is read by the same forms, and with the same error texts, as every other value.
json::Value to_json(const toml::node& node) {
  if (const auto* table = node.as_table()) {
    json::Object object;
    for (const auto& [key, value] : *table) object[key.str()] = to_json(value);
    return object;
  }
  if (const auto* list = node.as_array()) {
    json::Array array;
    for (const auto& item : *list) array.push_back(to_json(item));
    return array;
  }
  if (node.is_string()) return json::to_value(node.as_string()->get());
  if (node.is_integer()) return node.as_integer()->get();
  if (node.is_floating_point()) return node.as_floating_point()->get();
  if (node.is_boolean()) return node.as_boolean()->get();
  return json::Object();  // a date or a time, which no field takes
}

// The parser reports bad syntax by throwing. The exception is turned into an error result here, so
// callers have just one kind of failure to handle.
Result<json::Value> parse_toml(std::string_view text) {
  try {
    return to_json(toml::parse(text));
  } catch (const toml::parse_error& error) {
    return fail("TOML parse error at line {}, column {}: {}", error.source().begin.line,
                error.source().begin.column, error.description());
  }
}

// An optional field may be left out of a table but not out of an array, where a defaulted one may too.
enum class Presence { Required, Optional, Defaulted };

// A failure ends with the dotted keys of the value that caused it, as "in `filters.name.field`".
std::unexpected<Error> at(std::string_view path, std::unexpected<Error> failure) {
  // Added where the failure is first found. Callers pass it up through TRY unchanged, so the
  // message carries one path, such as `filters.make.head_lines`.
  if (!path.empty()) failure.error().message += fmt::format("\nin `{}`", path);
  return failure;
}

template <class T>
Result<> read_into(const json::Value& value, T& target, std::string_view path) {
  auto read = json::from_value<T>(value);
  if (!read) return at(path, std::unexpected(std::move(read).error()));
  // Assigned after the check, so a failed read leaves the target as it was.
  target = *std::move(read);
  return {};
}

// Declared ahead of the list template, whose lookup of read_into would not find overloads in this
// unnamed namespace that come later. Rule elements would then go to the generic template.
Result<> read_into(const json::Value& value, ReplaceRule& rule, std::string_view path);
Result<> read_into(const json::Value& value, MatchOutputRule& rule, std::string_view path);

template <class T>
Result<> read_into(const json::Value& value, std::vector<T>& list, std::string_view path) {
  if (!value.is_array()) return at(path, json::invalid_type(value, "a sequence"));
  // Elements are appended and filled in place, so the list should start empty. They share the
  // list's own path, and an error therefore gives no index.
  for (const auto& item : value.get_array()) TRY(read_into(item, list.emplace_back(), path));
  return {};
}

// Ties a key to a struct member and hides the member's type behind `read`. It holds a reference to
// the member, so it must not outlive the record being filled.
struct Field {
  template <class T>
  Field(std::string_view name, T& member, Presence presence)
      : name(name), presence(presence), read([&member](const json::Value& value, std::string_view path) {
          return read_into(value, member, path);
        }) {}

  std::string_view name;
  Presence presence;
  std::function<Result<>(const json::Value&, std::string_view)> read;
};

std::unexpected<Error> unknown_field(std::string_view key, std::initializer_list<Field> fields) {
  std::vector<std::string> names;
  for (const auto& field : fields) names.push_back(fmt::format("`{}`", field.name));
  // Two names read "expected `pattern` or `replacement`", and three or more become "one of" with
  // commas.
  return fail("unknown field `{}`, expected {}", key,
              names.size() == 2 ? text::join(names, " or ") : "one of " + text::join(names, ", "));
}

// A record is a table with no foreign keys, or an array of its values in order.
Result<> read_record(const json::Value& value, std::string_view type, std::string_view path,
                     std::initializer_list<Field> fields) {
  if (!value.is_object() && !value.is_array())
    return at(path, json::invalid_type(value, fmt::format("struct {}", type)));
  json::View record(value);
  // Foreign keys are refused before a field is read, so a misspelt required key is reported under
  // the name that was written, not as a missing field.
  for (auto [key, member] : record.members())
    if (std::ranges::count(fields, key, &Field::name) == 0) return at(path, unknown_field(key, fields));

  for (const auto& field : fields) {
    // The place in the field list doubles as the array index. For a ReplaceRule, ["a", "b"] sets
    // pattern to "a" and replacement to "b", while ["a"] fails at position 1 with "invalid length
    // 1, expected struct ReplaceRule with 2 elements".
    auto position = static_cast<std::size_t>(&field - fields.begin());
    if (const auto* given = record[field.name].or_else(record[position]).get()) {
      TRY(field.read(*given, fmt::format("{}.{}", path, field.name)));
    } else if (value.is_array() && field.presence != Presence::Defaulted) {
      return at(path, fail("invalid length {}, expected struct {} with {} elements", position, type,
                           fields.size()));
    } else if (field.presence == Presence::Required) {
      return at(path, fail("missing field `{}`", field.name));
    }
  }
  return {};
}

using enum Presence;

Result<> read_into(const json::Value& value, ReplaceRule& rule, std::string_view path) {
  return read_record(value, "ReplaceRule", path,
                     {{"pattern", rule.pattern, Required}, {"replacement", rule.replacement, Required}});
}

Result<> read_into(const json::Value& value, MatchOutputRule& rule, std::string_view path) {
  return read_record(value, "MatchOutputRule", path,
                     {{"pattern", rule.pattern, Required},
                      {"message", rule.message, Required},
                      {"unless", rule.unless, Defaulted}});
}

// The order of this list is also the order of values when a filter is written as an array, so
// moving an entry changes what such arrays mean. Fields left out of a table keep the defaults of
// FilterDef.
Result<> read_into(const json::Value& value, FilterDef& filter, std::string_view path) {
  return read_record(value, "FilterDef", path,
                     {
                         {"description", filter.description, Optional},
                         {"match_command", filter.match_command, Required},
                         {"strip_ansi", filter.strip_ansi, Defaulted},
                         {"replace", filter.replace, Defaulted},
                         {"match_output", filter.match_output, Defaulted},
                         {"strip_lines_matching", filter.strip_lines_matching, Defaulted},
                         {"keep_lines_matching", filter.keep_lines_matching, Defaulted},
                         {"truncate_lines_at", filter.truncate_lines_at, Optional},
                         {"head_lines", filter.head_lines, Optional},
                         {"tail_lines", filter.tail_lines, Optional},
                         {"max_lines", filter.max_lines, Optional},
                         {"on_empty", filter.on_empty, Optional},
                     });
}

// The root is read by hand and not through read_record, so other top-level keys are ignored
// instead of refused.
Result<RuleFile> read_document(std::string_view text) {
  auto document = TRY(parse_toml(text));
  json::View root(document);
  RuleFile file;
  if (!root["schema_version"].exists()) return fail("missing field `schema_version`");
  TRY(read_into(*root["schema_version"].get(), file.schema_version, "schema_version"));

  // A document without `filters` is valid and gives an empty map.
  auto filters = root["filters"];
  if (filters.exists() && filters.object() == nullptr)
    return at("filters", json::invalid_type(*filters.get(), "a map"));
  for (auto [name, filter] : filters.members())
    TRY(read_into(*filter.get(), file.filters[std::string(name)], fmt::format("filters.{}", name)));
  return file;
}

}  // namespace

Result<RuleFile> parse_rule_file(std::string_view text, std::string_view source) {
  auto file = TRY(with_prefix(fmt::format("TOML parse error in {}: ", source), read_document(text)));
  // Checked after the filters have been read, so a file of another version that also has an
  // unknown filter field fails on that field first. This error lies outside the prefix above and
  // has to name the source itself.
  if (file.schema_version != 1)
    return fail("unsupported schema_version {} in {} (expected 1)", file.schema_version, source);
  return file;
}

}  // namespace zuvo::compression
