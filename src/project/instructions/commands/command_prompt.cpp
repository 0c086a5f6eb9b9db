/*
 * Expands the body of a command file into a request, wraps it in a <command> element and cuts it
 * to a limit. command_prompt_build drops the front matter and hands the body to BodyExpansion,
 * which goes through it line by line, fills placeholders, pastes files and gathers notes for the
 * user. All output goes to the end of one string that is not scanned again. The expansion's
 * results are read only after add_body has run, because the closing "Arguments:" line depends on
 * whether a placeholder was met.
 */
#include "project/instructions/commands/command_prompt.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

// Counts pastes, not different files: a body that names a.md nine times gets eight copies, and the
// ninth stays as written.
constexpr size_t max_pasted_files = 8;
constexpr size_t max_pasted_chars = 20'000;
constexpr size_t max_prompt_chars = 60'000;

bool may_start_reference(std::string_view line, size_t at_sign) {
  return at_sign == 0 || std::string_view("\t\n\f\r (").contains(line[at_sign - 1]);
}

// The reference at the start of `rest`, without the punctuation of the sentence around it.
std::string_view leading_reference(std::string_view rest) {
  size_t end = 0;
  // `next` runs one character ahead, and `end` follows only if that character is not white space,
  // so `end` stops just before the space and never inside a character.
  for (size_t next = 0; end < rest.size() && !text::is_space(utf8::next(rest, next));) end = next;
  return text::trim_end(rest.substr(0, end), ",.\"'):;]`");
}

// A slash is enough. Without one, there must be text before the last dot and only ASCII letters or
// digits after it: README.md passes, while team and .env do not and so cause no note.
bool names_a_file(std::string_view reference) {
  if (reference.contains('/')) return true;
  auto halves = text::rsplit_once(reference, ".");
  return halves && !halves->first.empty() && !halves->second.empty() &&
         std::ranges::all_of(halves->second, text::is_ascii_alphanumeric);
}

// The error is the reason that the user is told.
Result<std::string> read_reference(std::string_view reference, const InstructionSources& sources) {
  if (!sources.project_root) return fail("no project is open");
  // Checked before the disk is touched, so the reason given for an untrusted project does not
  // depend on whether the file exists.
  if (!sources.project_trusted) return fail("the project is not trusted");
  auto relative = local_relative_path(reference);
  if (!relative) return fail("only paths inside the project are allowed");
  auto file = read_text_file_within(*sources.project_root / *relative, sources.project_root);
  if (!file) return fail("it is missing, unreadable or outside the project");
  if (file->text.contains('\0')) return fail("it is not a text file");
  return excerpt(file->text, max_pasted_chars).text;
}

// Builds the body in one pass, so that neither an argument nor a pasted file is ever expanded in its turn.
class BodyExpansion {
 public:
  // Only the split words are owned. The name, the arguments and the sources are views or
  // references, so they must outlive this object.
  BodyExpansion(std::string_view name, std::string_view arguments, const InstructionSources& sources)
      : name_(name), arguments_(arguments), words_(command_args_split(arguments)), sources_(sources) {}

  void add_body(std::string_view body) {
    bool in_fence = false;
    for (auto line : text::split(body, "\n")) {
      // The switch comes before the line is handled, so an opening fence line counts as inside and
      // a closing one as outside.
      if (text::trim_start(line).starts_with("```")) in_fence = !in_fence;
      // Placeholders are filled inside a fence too, but references there stay as written.
      add_text(in_fence ? line : add_up_to_last_file(line));
      expanded_ += '\n';
    }
  }

  std::string_view body() const { return text::trim(expanded_); }
  bool used_placeholder() const { return used_placeholder_; }
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  // Returns what is left of the line after the last file that was pasted.
  std::string_view add_up_to_last_file(std::string_view line) {
    // Where the text not yet written begins. In "See @a.md now" the @ is at 4, so "See " is
    // written, `added` becomes 4 + 1 + 4 = 9 and " now" is returned.
    size_t added = 0;
    for (size_t at = line.find('@'); at != line.npos; at = line.find('@', at + 1)) {
      if (!may_start_reference(line, at)) continue;
      auto reference = leading_reference(line.substr(at + 1));
      if (!names_a_file(reference)) continue;
      if (auto content = content_to_paste(reference)) {
        add_text(line.substr(added, at - added));
        // Appended directly and not through add_text, so a $1 in the pasted file stays a $1.
        expanded_ += fmt::format("<file path=\"{}\">\n{}\n</file>", reference, *content);
        added = at + 1 + reference.size();
      }
      // Moves to the last character of the reference, pasted or not, so that an @ within it does
      // not start another one.
      at += reference.size();
    }
    return line.substr(added);
  }

  std::optional<std::string> content_to_paste(std::string_view reference) {
    auto content = read_reference(reference, sources_);
    if (!content) {
      notes_.push_back(
          fmt::format("Command /{}: `{}` was not included ({}).", name_, reference, content.error().message));
      return std::nullopt;
    }
    // Checked after the read, so a file that cannot be read gives its own reason and uses up none
    // of the count.
    if (pasted_files_ == max_pasted_files) {
      notes_.push_back(fmt::format("Command /{}: only {} files can be included; `{}` was left as written.",
                                   name_, max_pasted_files, reference));
      return std::nullopt;
    }
    ++pasted_files_;
    return *std::move(content);
  }

  void add_text(std::string_view rest) {
    while (auto halves = text::split_once(rest, "$")) {
      expanded_ += halves->first;
      rest = halves->second;
      if (auto after = text::strip_prefix(rest, "ARGUMENTS")) {
        fill_placeholder(arguments_);
        rest = *after;
      } else if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') {
        // Takes a single digit: $12 is the first word followed by a 2. A number beyond the last
        // word gives nothing, but still counts as a placeholder used.
        size_t index = rest[0] - '1';
        fill_placeholder(index < words_.size() ? words_[index] : "");
        rest.remove_prefix(1);
      } else {
        expanded_ += '$';
      }
    }
    expanded_ += rest;
  }

  void fill_placeholder(std::string_view value) {
    expanded_ += value;
    used_placeholder_ = true;
  }

  std::string_view name_;
  std::string_view arguments_;
  std::vector<std::string> words_;
  const InstructionSources& sources_;

  std::string expanded_;
  std::vector<std::string> notes_;
  size_t pasted_files_ = 0;
  bool used_placeholder_ = false;
};

}  // namespace

CommandPrompt command_prompt_build(std::string_view file_text, std::string_view name,
                                   std::string_view arguments, const InstructionSources& sources) {
  arguments = text::trim(arguments);
  BodyExpansion expansion(name, arguments, sources);
  expansion.add_body(text::trim(frontmatter_parse(file_text).body));

  auto whole = fmt::format(
      "The user ran the command /{0}{1}{2}. Carry it out as the request for this turn.\n\n"
      "<command name=\"{0}\">\n{3}\n</command>",
      name, arguments.empty() ? "" : " ", arguments, expansion.body());
  if (!arguments.empty() && !expansion.used_placeholder()) {
    whole += fmt::format("\n\nArguments: {}", arguments);
  }

  // The limit covers the whole text, so a cut can take away the closing tag and the "Arguments:"
  // line as well.
  auto [prompt, truncated] = excerpt(whole, max_prompt_chars, "the rest of this command was left out");
  auto notes = expansion.notes();
  if (truncated) {
    notes.push_back(fmt::format("Command /{} is longer than {} characters; the end was left out.", name,
                                max_prompt_chars));
  }
  return {std::move(prompt), std::move(notes), truncated};
}

std::vector<std::string> command_args_split(std::string_view arguments) {
  std::vector<std::string> words;
  bool in_word = false;
  std::optional<char32_t> quote;
  for (char32_t character : text::chars(arguments)) {
    if (!quote && text::is_space(character)) {
      in_word = false;
      continue;
    }
    // Any character that is not a separator starts a word, even a quote, so '' gives an empty word
    // and a'b c' gives the one word "ab c".
    if (!std::exchange(in_word, true)) words.emplace_back();
    // With no quote open, the empty optional equals no character. A quote of the other kind falls
    // through to the last branch and is kept, and a quote left open runs to the end.
    if (character == quote) {
      quote.reset();
    } else if (!quote && (character == '"' || character == '\'')) {
      quote = character;
    } else {
      utf8::append(words.back(), character);
    }
  }
  return words;
}

}  // namespace zuvo::instructions
