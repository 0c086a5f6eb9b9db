#include "base/regex.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "base/log.h"
#include "base/regex_syntax.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo {
namespace {

// The largest compiled pattern. RE2 lets its forward program take two thirds of the budget, and what that
// leaves over becomes the caches of matching.
constexpr std::int64_t default_program_limit = 10 << 20;
// How deep the groups may nest that let a match end only at a word boundary; RE2 refuses far deeper ones.
constexpr std::size_t max_nested_boundaries = 200;

bool is_word_boundary(std::string_view text, std::size_t offset) {
  std::size_t back = offset;
  bool word_before = back > 0 && text::is_word(utf8::previous(text, back));
  bool word_after = offset < text.size() && text::is_word(utf8::next(text, offset));
  return word_before != word_after;
}

RE2::Options settings_for(const RegexOptions& options) {
  RE2::Options settings;
  settings.set_log_errors(false);
  auto program_limit = options.program_limit > 0 ? options.program_limit : default_program_limit;
  settings.set_max_mem(program_limit * 3 / 2);
  settings.set_case_sensitive(!options.ignore_case);
  settings.set_never_nl(options.never_newline);
  return settings;
}

std::size_t after_next_character(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return offset + 1;
  utf8::next(text, offset);
  return offset;
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

}  // namespace

struct Regex::Program {
  Program(const std::string& widened, const std::string& unchecked, const RE2::Options& options)
      : engine(widened, options) {
    if (unchecked != widened) loose = std::make_unique<RE2>(unchecked, options);
    const auto& names = engine.CapturingGroupNames();
    for (int group = 0; group <= engine.NumberOfCapturingGroups(); ++group) {
      auto name = names.find(group);
      bool marks_boundary = name != names.end() && name->second.starts_with(boundary_group_prefix);
      (marks_boundary ? boundary_groups : own_groups).push_back(group);
    }
  }

  // The number under which a Match holds the group with this name or number.
  std::optional<std::size_t> group_index(std::string_view name) const {
    if (auto number = text::parse_number<std::size_t>(name))
      return *number < own_groups.size() ? number : std::nullopt;
    auto named = engine.NamedCapturingGroups().find(std::string(name));
    if (named == engine.NamedCapturingGroups().end()) return std::nullopt;
    auto own = std::ranges::find(own_groups, named->second);
    if (own == own_groups.end()) return std::nullopt;
    return own - own_groups.begin();
  }

  std::string expand(std::string_view replacement, const Match& match) const {
    static const Regex reference(R"(\$(?:\$|\{([^}]*)\}|([0-9A-Za-z_]+)))");
    return reference.replace_all(replacement, [&](const Match& found) -> std::string {
      if (found[0] == "$$") return "$";
      auto index = group_index(found.has(1) ? found[1] : found[2]);
      return index ? std::string(match[*index]) : "";
    });
  }

  // What to do when RE2's one way through the pattern from a place crosses a \b that is no true boundary.
  // "\b(?:é|été)\b" prefers "é" in "été", and only the longer way ends at a boundary.
  enum class Unbounded { MoveOn, TryTheWaysThatEndAWord };

  // The first match at or after `from` whose boundaries hold.
  std::optional<Match> search(const RE2& program, std::string_view text, std::size_t from,
                              Unbounded unbounded = Unbounded::MoveOn) const {
    std::vector<re2::StringPiece> pieces(program.NumberOfCapturingGroups() + 1);
    auto offset_of = [&](int group) { return static_cast<std::size_t>(pieces[group].data() - text.data()); };
    auto boundary_holds = [&](int group) {
      return pieces[group].data() == nullptr || is_word_boundary(text, offset_of(group));
    };
    auto boundaries_hold = [&] { return std::ranges::all_of(boundary_groups, boundary_holds); };
    auto match_at = [&](const RE2& engine, std::size_t start, RE2::Anchor anchor) {
      return engine.Match({text.data(), text.size()}, start, text.size(), anchor, pieces.data(),
                          static_cast<int>(pieces.size()));
    };

    // The longest way from `start` ends at `end` and bounds every other. Of the ways that end at a word
    // boundary, the one that the pattern prefers is the one that RE2 finds when what follows it may only be
    // the rest of the text after such a boundary.
    auto match_ending_a_word = [&](std::size_t start, std::size_t end) {
      auto ending = ends_a_word(text, start, end);
      std::vector<re2::StringPiece> all(pieces.size() + 1);
      if (!ending || !ending->Match({text.data(), text.size()}, start, end, RE2::ANCHOR_BOTH, all.data(),
                                    static_cast<int>(all.size())))
        return false;
      std::copy_n(all.begin(), pieces.size(), pieces.begin());
      pieces[0] = {text.data() + start, static_cast<std::size_t>(all.back().data() - (text.data() + start))};
      return boundaries_hold();
    };

    while (from <= text.size() && match_at(program, from, RE2::UNANCHORED)) {
      if (!boundaries_hold()) {
        auto start = offset_of(0);
        if (unbounded == Unbounded::MoveOn || !match_at(loose_longest(), start, RE2::ANCHOR_START)) {
          from = after_next_character(text, start);
          continue;
        }
        if (!match_ending_a_word(start, offset_of(0) + pieces[0].size()) &&
            !(match_at(loose_longest(), start, RE2::ANCHOR_START) && boundaries_hold())) {
          from = after_next_character(text, start);
          continue;
        }
      }
      Match match{offset_of(0), offset_of(0) + pieces[0].size()};
      for (int group : own_groups) match.groups.emplace_back(pieces[group].data(), pieces[group].size());
      return match;
    }
    return std::nullopt;
  }

  // RE2's \b is blind to words beyond ASCII, and the empty group that stands in for it to a second way of
  // matching at the same place. Where the text leaves ASCII, both are tried and the earlier match wins; at
  // the same place the empty group's, which is the one that the pattern prefers.
  std::optional<Match> find(std::string_view text, std::size_t from, bool ascii) const {
    auto found = search(engine, text, from);
    if (ascii || !loose) return found;
    auto wide = search(*loose, text, from, Unbounded::TryTheWaysThatEndAWord);
    return wide && (!found || wide->begin <= found->begin) ? wide : found;
  }

  // `loose`, then an empty group that marks where it ends, then what remains of text[start, end) after one
  // of the range's word boundaries. Each remainder has a length of its own, so in a match that spans the
  // range `loose` ends at a boundary. None when the range has no boundary, or too many to nest.
  std::unique_ptr<RE2> ends_a_word(std::string_view text, std::size_t start, std::size_t end) const {
    std::vector<std::size_t> places;
    for (std::size_t offset = start; offset <= end; offset = after_next_character(text, offset))
      if (is_word_boundary(text, offset)) places.push_back(offset);
    if (places.empty() || places.size() > max_nested_boundaries) return nullptr;
    // ((( g1 )? g2 )? g3 )? g4 holds exactly the remainders g1g2g3g4, g2g3g4, g3g4 and g4.
    std::string rest;
    for (std::size_t index = 1; index < places.size(); ++index) rest += "(?:";
    for (std::size_t index = 0; index < places.size(); ++index) {
      auto next = index + 1 < places.size() ? places[index + 1] : end;
      rest += RE2::QuoteMeta({text.data() + places[index], next - places[index]});
      if (index + 1 < places.size()) rest += ")?";
    }
    auto program =
        std::make_unique<RE2>(fmt::format("(?:{})()(?-i:{})", loose->pattern(), rest), loose->options());
    return program->ok() ? std::move(program) : nullptr;
  }

  // Made on first need: most texts never call for it.
  const RE2& loose_longest() const {
    std::call_once(longest_made_, [this] {
      RE2::Options options = loose->options();
      options.set_longest_match(true);
      longest_ = std::make_unique<RE2>(loose->pattern(), options);
    });
    return *longest_;
  }

  RE2 engine;
  // The same pattern with empty boundary groups; none when it has no \b.
  std::unique_ptr<RE2> loose;
  std::vector<int> own_groups;
  std::vector<int> boundary_groups;

 private:
  // `loose` again, for the longest match rather than the preferred one.
  mutable std::once_flag longest_made_;
  mutable std::unique_ptr<RE2> longest_;
};

Result<Regex> Regex::compile(std::string_view pattern, RegexOptions options) {
  auto settings = settings_for(options);
  auto widened = widen_to_unicode(pattern, Boundaries::ascii);
  auto unchecked = widen_to_unicode(pattern, Boundaries::unchecked);
  if (options.multi_line) {
    widened.insert(0, "(?m)");
    unchecked.insert(0, "(?m)");
  }
  auto program = std::make_shared<const Program>(widened, unchecked, settings);
  if (program->engine.ok() && (!program->loose || program->loose->ok())) return Regex(std::move(program));

  // The message quotes the pattern, so it should be the one that the user wrote.
  RE2 as_written(re2::StringPiece(pattern.data(), pattern.size()), settings);
  return fail(utf8::lossy(as_written.ok() ? program->engine.error() : as_written.error()));
}

Regex::Regex(std::string_view pattern, RegexOptions options) {
  auto compiled = compile(pattern, options);
  if (!compiled) fatal(fmt::format("bad pattern {}: {}", pattern, compiled.error().message));
  program_ = compiled->program_;
}

std::string Regex::escape(std::string_view text) {
  return RE2::QuoteMeta({text.data(), text.size()});
}

bool Regex::matches(std::string_view text) const {
  if (!program_->boundary_groups.empty()) return find(text).has_value();
  return RE2::PartialMatch({text.data(), text.size()}, program_->engine);
}

std::optional<Regex::Match> Regex::find(std::string_view text, std::size_t from) const {
  if (text.data() == nullptr) text = "";
  return program_->find(text, from, !program_->loose || is_ascii(text));
}

std::vector<Regex::Match> Regex::find_all(std::string_view text, std::size_t limit) const {
  if (text.data() == nullptr) text = "";
  const bool ascii = !program_->loose || is_ascii(text);
  std::vector<Match> matches;
  std::size_t from = 0;
  while (matches.size() < limit) {
    auto match = program_->find(text, from, ascii);
    if (!match) break;
    bool empty = match->begin == match->end;
    from = empty ? after_next_character(text, match->end) : match->end;
    if (!empty || matches.empty() || matches.back().end != match->begin) matches.push_back(*std::move(match));
  }
  return matches;
}

std::string Regex::replace_all(std::string_view text, std::string_view replacement) const {
  return replace_all(text, [&](const Match& match) {
    return replacement.contains('$') ? program_->expand(replacement, match) : std::string(replacement);
  });
}

std::string Regex::replace_all(std::string_view text,
                               const std::function<std::string(const Match&)>& make) const {
  std::string replaced;
  std::size_t copied = 0;
  for (const auto& match : find_all(text)) {
    replaced.append(text, copied, match.begin - copied).append(make(match));
    copied = match.end;
  }
  return replaced.append(text, copied);
}

// A match of the set is only a candidate for a pattern with a \b, whose places are checked as Regex checks
// them.
struct RegexSet::Program {
  explicit Program(std::vector<Regex> alone)
      : engine(settings_for({}), RE2::UNANCHORED), alone(std::move(alone)) {}

  RE2::Set engine;
  std::vector<Regex> alone;
  std::vector<bool> has_boundary;
  bool any_boundary = false;  // without one, the first match of any pattern settles it
};

Result<RegexSet> RegexSet::compile(const std::vector<std::string>& patterns) {
  std::vector<Regex> alone;
  for (const auto& pattern : patterns) alone.push_back(TRY(Regex::compile(pattern)));
  auto program = std::make_shared<Program>(std::move(alone));
  for (const auto& pattern : patterns) {
    // Empty boundary groups make the set match wherever a pattern may, and Regex then checks the place.
    auto widened = widen_to_unicode(pattern, Boundaries::unchecked);
    program->has_boundary.push_back(widened.contains(boundary_group_prefix));
    program->any_boundary = program->any_boundary || program->has_boundary.back();
    std::string error;
    if (program->engine.Add(widened, &error) < 0) return fail(utf8::lossy(error));
  }
  if (!program->engine.Compile()) return fail("the patterns are too large together");
  return RegexSet(std::move(program));
}

bool RegexSet::matches(std::string_view text) const {
  const auto& alone = program_->alone;
  std::vector<int> found;
  RE2::Set::ErrorInfo error{};
  auto* which = program_->any_boundary ? &found : nullptr;
  if (!program_->engine.Match({text.data(), text.size()}, which, &error)) {
    // Out of memory for this text: the patterns one by one give the same answer.
    if (error.kind == RE2::Set::kNoError) return false;
    return std::ranges::any_of(alone, [&](const Regex& pattern) { return pattern.matches(text); });
  }
  if (which == nullptr) return true;
  return std::ranges::any_of(
      found, [&](int index) { return !program_->has_boundary[index] || alone[index].matches(text); });
}

}  // namespace zuvo
