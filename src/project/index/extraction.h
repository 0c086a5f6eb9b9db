// Finds the symbols that a source file defines and counts the identifiers that it mentions.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "project/index/file_entry.h"

struct TSParser;

namespace zuvo::index {

struct Extraction {
  std::vector<Symbol> symbols;  // a definition before those inside it, otherwise in source order
  std::vector<Reference> refs;  // the 3000 most frequent, sorted by name
};

// Holds a parser that is reused from file to file, so each thread needs an Extractor of its own.
class Extractor {
 public:
  Extractor();
  ~Extractor();

  // The source may be any bytes; a file with syntax errors gives whatever its tree shows.
  // Nothing when the parser yields no tree.
  std::optional<Extraction> extract_file(Lang lang, std::string_view source);

  // Room that one file's walk leaves to the next.
  struct Scratch;

 private:
  std::unique_ptr<TSParser, void (*)(TSParser*)> parser_;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace zuvo::index
