// The head of an instruction file, which any cloned project may bring.
#include "project/instructions/front_matter.h"

#include "base/utf8.h"
#include "fuzz/fuzzer.h"

namespace zuvo {

void fuzz(std::string_view bytes) {
  // The parser gets valid text, so an invalid piece below would mean that a character was cut in
  // two.
  auto file = instructions::frontmatter_parse(utf8::lossy(bytes));
  REQUIRE(utf8::is_valid(file.body));
  for (auto line :
       {instructions::DescriptionLine::FirstWithWords, instructions::DescriptionLine::FirstNotBlank})
    REQUIRE(utf8::is_valid(instructions::listed_description(file, line)));
  for (const auto& tool : instructions::allowed_tools(file)) REQUIRE(utf8::is_valid(tool));
  // Each key is also read as a list, whatever form its value has.
  for (const auto& [key, value] : file.fields) {
    REQUIRE(utf8::is_valid(key));
    for (const auto& item : file.list(key)) REQUIRE(utf8::is_valid(item));
  }
}

}  // namespace zuvo
