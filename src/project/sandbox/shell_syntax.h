// The little that command analysis needs to know of POSIX shell syntax: quoting, separators and command
// substitutions. These functions only recognise; command_analysis.h judges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::sandbox {

// How a shell reads quotes. Bash, zsh and ksh (and a shell after POSIX.1-2024) also read $'...', whose
// backslash escapes stand for characters ($'\x73udo' is sudo), and read $"..." as "...". An older dash,
// the usual /bin/sh, reads both as a "$" followed by plain quotes. Extended gives the escapes as bash
// reads them, Korn as ksh93 does; the quotes end at the same place in both.
enum class Quoting { Posix, Extended, Korn };

// Every reading, for a text whose shell is not known.
inline constexpr Quoting every_quoting[] = {Quoting::Posix, Quoting::Extended, Quoting::Korn};

// The words of a text, with their quoting removed. Operators mean nothing here. Nothing when a quote is
// left open or the text ends in a backslash.
std::optional<std::vector<std::string>> command_split_words(std::string_view text,
                                                            Quoting quoting = Quoting::Posix);

// The pieces between unquoted line feeds, ";", "&", "|", "&&" and "||", with their white space and quotes.
std::vector<std::string> command_split_segments(std::string_view text, Quoting quoting = Quoting::Posix);

// Whether only a shell can run the text: it has an operator, a second line or a command substitution.
bool has_shell_metacharacter(std::string_view text);

// The texts of the outermost $(...) and `...`, up to the first that is not closed.
std::vector<std::string_view> command_substitutions(std::string_view text, Quoting quoting = Quoting::Posix);

}  // namespace zuvo::sandbox
