/*
 * Splits a Markdown file into the fields between two --- lines and the body after them, and offers
 * each field as text or as a list. frontmatter_parse finds the block and read_fields goes through
 * it with a span, `rest`, that it shares with read_value and the take_ functions. Each of them
 * removes the lines it uses, so the next turn starts at the next field. This covers a small part
 * of YAML, and lines that fit no rule are skipped without an error.
 */
#include "project/instructions/front_matter.h"

#include <span>

#include "base/text.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

using Lines = std::span<const std::string_view>;
using Items = std::vector<std::string>;

std::string_view unquote(std::string_view value) {
  value = text::trim(value);
  // Two characters are needed, so a lone quote stays as it is. Only one matching pair is removed.
  bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// Blank lines count too, so a gap within a block or list does not end it.
bool is_continuation(std::string_view line) {
  return line.starts_with(' ') || line.starts_with('\t') || text::is_blank(line);
}

// `rest` must not be empty; the callers test that first.
std::string_view take_line(Lines& rest) {
  auto line = rest.front();
  rest = rest.subspan(1);
  return line;
}

enum class BlockStyle { Folded, Literal };

std::string take_block(Lines& rest, BlockStyle style) {
  std::vector<std::string_view> lines;
  while (!rest.empty() && is_continuation(rest.front())) {
    auto line = text::trim(take_line(rest));
    // Folding drops blank lines and joins with spaces: a, blank, b becomes "a b". Literal style
    // keeps the line breaks.
    if (style == BlockStyle::Literal || !line.empty()) lines.push_back(line);
  }
  return std::string(text::trim(text::join(lines, style == BlockStyle::Literal ? "\n" : " ")));
}

Items take_list(Lines& rest) {
  Items items;
  for (; !rest.empty(); take_line(rest)) {
    // The line is trimmed first, so items need no indentation. An indented line that is no item is
    // skipped, and the next field ends the list while still in `rest`.
    if (auto item = text::strip_prefix(text::trim(rest.front()), "- ")) {
      items.emplace_back(unquote(*item));
    } else if (!is_continuation(rest.front())) {
      break;
    }
  }
  return items;
}

Items inline_list(std::string_view bracketed) {
  Items items;
  for (auto piece : text::split(bracketed.substr(1, bracketed.size() - 2), ",")) {
    // Empty pieces are dropped, so [a, , "b"] gives a and b, and [] gives an empty list.
    if (auto item = unquote(piece); !item.empty()) items.emplace_back(item);
  }
  return items;
}

FrontMatterValue read_value(std::string_view value, Lines& rest) {
  if (text::is_one_of(value, {">", ">-", ">+"})) return take_block(rest, BlockStyle::Folded);
  if (text::is_one_of(value, {"|", "|-", "|+"})) return take_block(rest, BlockStyle::Literal);
  // A key with nothing after it holds a list, even if no items follow, so text() finds no text for
  // it.
  if (value.empty()) return take_list(rest);
  if (value.starts_with('[') && value.ends_with(']')) return inline_list(value);
  return std::string(unquote(value));
}

void read_fields(std::string_view block, FrontMatter& into) {
  auto lines = text::lines(block);
  for (Lines rest = lines; !rest.empty();) {
    auto line = take_line(rest);
    auto halves = text::split_once(line, ":");
    // Indented lines that no value has taken end here and are skipped.
    if (is_continuation(line) || !halves) continue;
    auto key = text::trim(halves->first);
    if (key.empty() || key.starts_with('#')) continue;
    // A key given twice keeps its last value.
    into.fields.insert_or_assign(std::string(key), read_value(text::trim(halves->second), rest));
  }
}

// The two ways differ for a mark without words: "#" and then "Paste" gives an empty description
// with FirstNotBlank, and "Paste" otherwise.
std::string_view description_line(std::string_view body, DescriptionLine which) {
  if (which == DescriptionLine::FirstNotBlank) {
    for (auto line : text::lines(body)) {
      if (auto trimmed = text::trim(line); !trimmed.empty())
        return text::trim(text::trim_start(trimmed, "#"));
    }
    return {};
  }
  // The marks go before the line is trimmed, so an indented "## Set up" after a mark alone keeps them.
  for (auto line : text::lines(text::trim(body))) {
    if (auto words = text::trim(text::trim_start(line, "#")); !words.empty()) return words;
  }
  return {};
}

}  // namespace

std::optional<std::string_view> FrontMatter::text(std::string_view key) const {
  auto field = fields.find(key);
  if (field == fields.end() || !std::holds_alternative<std::string>(field->second)) return std::nullopt;
  // A view into the stored field, valid only while this object keeps that field.
  return std::get<std::string>(field->second);
}

Items FrontMatter::list(std::string_view key) const {
  if (auto single = text(key)) return single->empty() ? Items() : Items{std::string(*single)};
  auto field = fields.find(key);
  // text() has already dealt with strings, so a field found here holds a list.
  return field == fields.end() ? Items() : std::get<Items>(field->second);
}

FrontMatter frontmatter_parse(std::string_view content) {
  constexpr std::string_view opening = "---\n";
  FrontMatter parsed{.body = text::replace_all(content, "\r\n", "\n")};
  std::string_view whole = parsed.body;
  if (!whole.starts_with(opening)) return parsed;

  for (size_t start = opening.size(); start < whole.size();) {
    // A last line without a line break makes find return npos; the minimum then puts `end` at the
    // size of the text.
    size_t end = std::min(whole.find('\n', start), whole.size() - 1) + 1;
    if (text::trim_end(whole.substr(start, end - start)) == "---") {
      // Must come before the erase, because `whole` views parsed.body. The fields keep copies, so
      // they outlast it.
      read_fields(whole.substr(opening.size(), start - opening.size()), parsed);
      parsed.has_block = true;
      parsed.body.erase(0, end);
      break;
    }
    start = end;
  }
  // Also reached when no closing line was found: the body then keeps the opening marker and
  // has_block is not set.
  return parsed;
}

std::string listed_description(const FrontMatter& file, DescriptionLine line) {
  // A description written as "" is kept as empty; only a missing one, or one that is not text,
  // falls back to the body.
  auto stated = file.text("description");
  return text_clip(text::trim(stated ? *stated : description_line(file.body, line)));
}

Items allowed_tools(const FrontMatter& file) {
  auto written = file.text("allowed-tools");
  if (!written) return file.list("allowed-tools");
  Items tools;
  // Commas and spaces both separate, so "Read, Grep" and "Read Grep" give the same two tools.
  auto spaced = text::replace_all(*written, ",", " ");
  for (auto piece : text::split(spaced, " ")) {
    if (!text::is_blank(piece)) tools.emplace_back(text::trim(piece));
  }
  return tools;
}

}  // namespace zuvo::instructions
