// What the index knows of one file. The same records are held in memory and written to the cache file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"

namespace zuvo::index {

// JavaScript is read with the TSX grammar, and is Tsx here.
enum class Lang : uint8_t { Rust, TypeScript, Tsx, Python, Go };
JSON_ENUM(Lang, {Rust, "rust"}, {TypeScript, "type_script"}, {Tsx, "tsx"}, {Python, "python"}, {Go, "go"});

enum class SymbolKind : uint8_t { Function, Method, Struct, Enum, Trait, Class, Interface, Type, Const };
JSON_ENUM(SymbolKind, {Function, "function"}, {Method, "method"}, {Struct, "struct"}, {Enum, "enum"},
          {Trait, "trait"}, {Class, "class"}, {Interface, "interface"}, {Type, "type"}, {Const, "const"});

// The kind that a filter word names, in any ASCII case. Also takes "fn", "func" and "constant".
std::optional<SymbolKind> symbol_kind_parse(std::string_view word);

struct Symbol {
  std::string name;
  SymbolKind kind{};
  std::string signature;  // the line on which the definition starts
  uint32_t line = 0;      // from 1
  uint32_t end_line = 0;
  std::optional<std::string> parent;  // the enclosing class, trait or implemented type
  JSON_RECORD(Symbol);
};

// How often one identifier occurs in a file, its declarations included.
struct Reference {
  std::string name;
  uint32_t count = 0;

  bool operator==(const Reference&) const = default;
};

struct FileEntry {
  std::string path;  // relative to the root
  uint64_t mtime_ms = 0;
  uint64_t size = 0;
  std::optional<Lang> lang;
  bool parsed = false;  // the lists below fit this time and size; always so without a language
  std::vector<Symbol> symbols;
  std::vector<Reference> refs;  // sorted by name
  JSON_RECORD(FileEntry);
};

// The entries of one project, sorted by path, each path once.
using FileEntries = std::vector<FileEntry>;

// Brings entries into that order. Of two with the same path the later one stays.
void sort_by_path(FileEntries& files);

// How far indexing has got.
struct BuildProgress {
  uint64_t parsed = 0;      // of the code files
  uint64_t code_files = 0;  // files with a language
  uint64_t parsed_now = 0;  // by this pass
  uint64_t total = 0;       // files of any kind
  bool complete = false;    // every code file is parsed, and the walk saw the whole project

  bool operator==(const BuildProgress&) const = default;
};

}  // namespace zuvo::index
