// The block of `key: value` lines between two `---` lines at the top of an instruction file.
//
// It looks like YAML but is not: it never rejects a file, and passes over what it does not understand.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zuvo::instructions {

using FrontMatterValue = std::variant<std::string, std::vector<std::string>>;

struct FrontMatter {
  std::map<std::string, FrontMatterValue, std::less<>> fields;
  bool has_block = false;  // both `---` lines are there, whatever lies between them
  std::string body;        // untrimmed, with "\r\n" turned into "\n"

  // The field's value, if it is one text.
  std::optional<std::string_view> text(std::string_view key) const;

  // The items of a list, or a text that is not empty as the only item.
  std::vector<std::string> list(std::string_view key) const;
};

FrontMatter frontmatter_parse(std::string_view content);

// What skills and commands say about themselves in a listing.

// Which line of the body stands for a missing `description`, once trimmed and without its heading marks:
// a skill's first that has words left, or a command's first that is not blank, even when it is marks alone.
enum class DescriptionLine { FirstWithWords, FirstNotBlank };

// The `description` field, else that line; clipped.
std::string listed_description(const FrontMatter& file, DescriptionLine line);
std::vector<std::string> allowed_tools(const FrontMatter& file);

}  // namespace zuvo::instructions
