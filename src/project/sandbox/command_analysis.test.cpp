/*
 * Checks how shell texts are split into words and segments, what command_parse allows, refuses or
 * reports, the two rm predicates that take a text, and a store of approvals. Most tests loop over
 * a table and stream the text into the failure message, so that a failing row names itself.
 * command_parse rests on the two splitting functions, so a fault in them can also show up in its
 * own tests as a missed or a needless refusal. Texts such as "rm -rf /" are only read as strings;
 * nothing here runs them.
 */
#include "project/sandbox/command_analysis.h"

#include "base/text.h"
#include "project/sandbox/approved_commands.h"
#include "support/result.h"

namespace zuvo::sandbox {
namespace {

using namespace zuvo::testing;
using Texts = std::vector<std::string>;

// No value means that the text ends inside a quote or after a lone backslash. Empty quotes still
// make a word, so the commit row has four. A backslash stays before a dot within either kind of
// quotes but goes outside them: "c\.d" keeps it and e\.f becomes e.f. The wide space U+3000
// separates words as a blank does.
TEST(ShellSyntax, SplitsWordsAsAPosixShellWould) {
  std::pair<const char*, std::optional<Texts>> cases[] = {
      {"x'a b'y  z", Texts{"xa by", "z"}},
      {R"(grep 'a\.b' "c\.d" e\.f)", Texts{"grep", R"(a\.b)", R"(c\.d)", "e.f"}},
      {R"("a\"b\\c\$" 'd\')", Texts{R"(a"b\c$)", R"(d\)"}},
      {R"(commit -m "" '')", Texts{"commit", "-m", "", ""}},
      {"a\\\nb \\\n c", Texts{"ab", "c"}},
      {"é\u3000ü", Texts{"é", "ü"}},
      {"echo 'abc", std::nullopt},
      {"echo \\", std::nullopt},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(command_split_words(text), words) << text;
}

// The second column is the default reading, where $ is a plain character before a quote; the third
// decodes the escapes. The two can disagree on where a quote ends: $'\' is closed in the first and
// still open in the second. A zero byte drops the rest of its quotes but not what follows them, so
// $'su\0junk'do is sudo. In \x{164 only the low byte 0x64 counts, which is d.
TEST(ShellSyntax, ReadsDollarQuotesOnlyForTheShellsThatHaveThem) {
  std::tuple<const char*, std::optional<Texts>, std::optional<Texts>> cases[] = {
      {R"($'su\x64o' id)", Texts{R"($su\x64o)", "id"}, Texts{"sudo", "id"}},
      {R"($'\163\165\u0064\U6f' $'\e\cA\q')", Texts{R"($\163\165\u0064\U6f)", R"($\e\cA\q)"},
       Texts{"sudo", "\x1b\x01\\q"}},
      {R"($'su\0junk'do)", Texts{R"($su\0junkdo)"}, Texts{"sudo"}},
      {R"($'a;b' $"c d" "$'e'")", Texts{"$a;b", "$c d", "$'e'"}, Texts{"a;b", "c d", "$'e'"}},
      {R"($'it\'s')", std::nullopt, Texts{"it's"}},
      {R"($'\')", Texts{R"($\)"}, std::nullopt},
      {R"($'\c\\x' $'\c')", Texts{R"($\c\\x)", R"($\c)"},
       Texts{"\x1c"
             "x",
             R"(\c)"}},
      {R"($'\c\'x')", std::nullopt, Texts{"\x1c'x"}},
      {R"($'\x{0073}u\x{164o' $'\x{}x'y)", Texts{R"($\x{0073}u\x{164o)", R"($\x{}xy)"}, Texts{"sudo", "y"}},
  };
  for (const auto& [text, plain, extended] : cases) {
    EXPECT_EQ(command_split_words(text), plain) << text;
    EXPECT_EQ(command_split_words(text, Quoting::Extended), extended) << text;
  }
  // A segment keeps its quotes and escapes, because command_split_words has to read it again with
  // the same quoting.
  EXPECT_EQ(command_split_segments(R"(a $'b;c' d)", Quoting::Extended), Texts{R"(a $'b;c' d)"});

  // Both columns decode $'...', but differently. For \c3 Extended keeps the low five bits of 0x33
  // and gives 0x13, while Korn flips bit 0x40 and gives 0x73, an s. For \x073 Extended stops after
  // two digits and Korn reads all three.
  std::tuple<const char*, Texts, Texts> korn_cases[] = {
      {R"($'\c3udo' $'\x073udo' $'\u{73}')", Texts{"\x13udo", "\a3udo", R"(\u{73})"},
       Texts{"sudo", "sudo", "s"}},
      {R"($'\c'x $'\q' $'\c\'x' $'\xg')", Texts{R"(\cx)", R"(\q)", "\x1c'x", R"(\xg)"},
       Texts{"x", "q", "gx", ""}},
  };
  for (const auto& [text, extended, korn] : korn_cases) {
    EXPECT_EQ(command_split_words(text, Quoting::Extended), extended) << text;
    EXPECT_EQ(command_split_words(text, Quoting::Korn), korn) << text;
  }
}

// Empty pieces are kept: |& counts as two separators with nothing between them, and a closing
// semicolon leaves an empty last segment. In the last row the escaped quote opens nothing, so the
// first semicolon separates, while the second stands inside real quotes.
TEST(ShellSyntax, SplitsSegmentsOnlyAtBareSeparators) {
  std::pair<const char*, Texts> cases[] = {
      {"a && b || c; d & e | f\ng", {"a ", " b ", " c", " d ", " e ", " f", "g"}},
      {"a|&b;", {"a", "", "b", ""}},
      {R"(echo 'x;y' a\;b)", {R"(echo 'x;y' a\;b)"}},
      {R"(echo \"; b "\";")", {R"(echo \")", R"( b "\";")"}},
  };
  for (const auto& [text, segments] : cases) EXPECT_EQ(command_split_segments(text), segments) << text;
}

TEST(CommandParse, UsesAShellOnlyWhereOneIsNeeded) {
  EXPECT_EQ(must(command_parse("git status")), (ParsedCommand{"git", {"status"}}));
  EXPECT_EQ(must(command_parse(R"(echo 'a;b' c\;d '$(e)')")),
            (ParsedCommand{"echo", {"a;b", "c;d", "$(e)"}}));
  // A text that starts with a shell keeps its own program and arguments and is still marked as
  // shell; it is not wrapped in a further sh -c.
  EXPECT_EQ(must(command_parse("bash -c")), (ParsedCommand{"bash", {"-c"}, false, true}));
  // The text goes to sh unchanged, leading blank included. "echo '|'" is among them because
  // operators are looked for after the quotes are gone. "CI=1 make" and "! grep" hold no operator;
  // they count because command_words() drops their first word.
  for (auto text : {" ls > x", "echo '|'", "echo a\necho b", "echo `id`", R"x(echo "$(id)")x", "CI=1 make",
                    "(make)", "! grep -q x y"})
    EXPECT_EQ(must(command_parse(text)), (ParsedCommand{"sh", {"-c", text}, false, true})) << text;
}

// The rows with $'\'' hide the program from the default reading. There the quote closes after the
// backslash and the next one opens a string that swallows the separator, so all looks like
// arguments of echo. Read as Extended, $'\'' is one quote character, the separator is bare and the
// program after it is found.
TEST(CommandParse, FindsForbiddenProgramsBehindEveryWrapper) {
  std::pair<const char*, std::string> cases[] = {
      {"/usr/bin/sudo ls", "/usr/bin/sudo"},
      {"mkfs.ext4 disk.img", "mkfs.ext4"},
      {"ls; su", "su"},
      {"ls\nsudo id", "sudo"},
      {"env -u HOME FOO=1 sudo ls", "sudo"},
      {"echo $(echo $(sudo id))", "sudo"},
      {R"x(echo "it's `sudo id`")x", "sudo"},
      {"echo $(echo ')'; sudo id)", "sudo"},
      {R"x(echo "$(echo '(' ; sudo id)" | cat)x", "sudo"},
      {"bash -c true; sudo id", "sudo"},
      {R"(echo \"; sudo id \")", "sudo"},
      {"sh x; dd of=y", "dd"},
      {"bash -lc 'rm -rf ~'", "rm"},
      {"bash -c -o pipefail -- 'sudo ls'", "sudo"},
      {"DEBIAN_FRONTEND=noninteractive sudo apt-get install x", "sudo"},
      {"A=1 B=2 dd if=a of=b", "dd"},
      {"{ sudo id; }", "sudo"},
      {"(sudo id) && ls", "sudo"},
      {"( rm -rf / )", "rm"},
      {"if true; then sudo id; fi", "sudo"},
      {"while true; do su; done", "su"},
      {"! sudo id", "sudo"},
      {R"($'\x73udo' id)", "sudo"},
      {R"(bash -c "\$'\x73udo' id")", "sudo"},
      {R"(bash -c $'s\165do id')", "sudo"},
      {R"(zsh -c 'ls; $"su" -')", "su"},
      {R"(bash -c 'echo $($'"'"'\x64d'"'"' if=/dev/zero)')", "dd"},
      {R"(bash -c "rm -rf \$'/'")", "rm"},
      // Separators and substitutions that only a shell which reads $'...' sees.
      {R"(echo $'\'' ; $'\x73udo' id ; echo \')", "sudo"},
      {R"(echo $'\'' && $'\x73udo' id ; echo \')", "sudo"},
      {R"(false $'\'' || $'\x73udo' id ; echo \')", "sudo"},
      {R"(echo $'\'' | $'\x73udo' id ; echo \')", "sudo"},
      {R"(echo $'\'' & $'\x64d' if=/dev/zero ; echo \')", "dd"},
      {"echo $'\\''\n$'\\x73udo' id\necho \\'", "sudo"},
      {R"(echo $'\'' $($'\x73udo' id) \')", "sudo"},
      {R"(echo $'\c\'' ; sudo id ; echo \')", "sudo"},
      {R"(bash -c "echo \$'\c' \$'\'' ; sudo id ; echo \'")", "sudo"},
      {R"(bash -c "echo \$'\c' \$'\'' && \$'\x73udo' id ; echo \'")", "sudo"},
      {R"(echo $(echo $'\c' $'\'' ; sudo id ; echo \'))", "sudo"},
      {R"($'\x073udo' id)", "sudo"},
      {R"(ksh -c "echo \$'\'' ; \$'\c3udo' id ; echo \'")", "sudo"},
      {R"(sh -c "bash -c \"echo \\\$'\\'' ; sudo id ; echo \\'\"")", "sudo"},
      // The shell's own commands that run another.
      {"eval 'sudo id'", "sudo"},
      {"eval echo hi\\; su", "su"},
      {"command sudo id", "sudo"},
      {"exec -a x dd if=a of=b", "dd"},
      {"builtin eval 'sudo id'", "sudo"},
      {"true; eval 'sudo id'", "sudo"},
      {"eval -- sudo id", "sudo"},
      {"exec -la x sudo id", "sudo"},
      {"trap 'sudo id' EXIT", "sudo"},
      {"true; trap -- 'rm -rf /' EXIT", "rm"},
  };
  // The message gives the word as written, without a parenthesis before it, so the first row
  // expects the whole path although only its last part is compared.
  for (const auto& [text, program] : cases)
    EXPECT_THAT(command_parse(text), FailsWith("Command is forbidden: " + program)) << text;
  // These must pass: names are compared with their case, and a forbidden name that is a mere
  // argument or quoted text runs nothing. "env -u" lacks its operand and leaves no inner command.
  // "command -v" only asks about a name, and a trap whose first word starts with a dash has no
  // action to check.
  for (auto text : {"SUDO ls", "env", "env -u", "echo sudo", "bash script.sh sudo", "echo '`sudo`' | cat",
                    R"(bash -c "x=\$'a;sudo id'")", R"(printf $'\x73udo\n')", "command -v sudo",
                    "trap - EXIT", "trap -p"})
    EXPECT_TRUE(command_parse(text)) << text;
}

// The last three refused rows name no file, so the recursive and forcing options together decide.
// One of them alone, as in "rm -r", passes.
TEST(CommandParse, RefusesOnlyDestructiveRemovals) {
  for (auto text : {"rm -rf /", "rm -rf /*", "rm /*/x", "rm -rf ~/tmp", "rm a/../../b", "rm /PROC/1",
                    "rm -r -f", "rm --recursive --force", "rm -rf ''"}) {
    EXPECT_THAT(command_parse(text), FailsWith("Command is forbidden: rm")) << text;
    // With "ls && " in front the first word is ls, so only the search through the segments can
    // find the rm.
    EXPECT_TRUE(command_has_destructive_rm(fmt::format("ls && {}", text))) << text;
  }
  // Neither a name that merely begins like a system folder, such as /devices, nor two dots inside
  // a name, as in a..b, may count as dangerous.
  for (auto text : {"rm -rf build", "rm -r", "rm", "rm ''", "rm /devices/a..b"})
    EXPECT_TRUE(command_parse(text)) << text;
  // The quote after \c closes the string in every reading, so the rm stays inside the next pair of
  // quotes.
  EXPECT_TRUE(command_parse(R"(echo $'\c' '; rm -rf /; echo ')"));
  EXPECT_FALSE(command_has_destructive_rm(R"(echo $'\c' '; rm -rf /; echo ')"));
  // This looser check ignores order and position: an rm given by its path counts, even as an
  // argument of xargs.
  EXPECT_TRUE(command_has_rm_recursive_force("xargs /bin/rm -R x --force"));
  EXPECT_FALSE(command_has_rm_recursive_force("rm --force x"));
}

TEST(CommandParse, SaysWhyItCannotReadAText) {
  // Repeats the opening and the closing around "ls", so that a case can state its depth as a
  // number.
  auto nested = [](std::string_view opening, std::string_view closing, std::size_t levels) {
    return text::join(std::vector(levels, opening), "") + "ls" + text::join(std::vector(levels, closing), "");
  };
  // The sh -c rows have balanced outer quotes and fail only when the payload is split. printf $'\'
  // is closed in the default reading but not in Extended, and one failing reading is enough.
  std::pair<std::string, std::string> cases[] = {
      {"   ", "Empty command"},
      {"''", "Empty command after shlex"},
      {"echo 'abc", "Unclosed quotes"},
      {R"(sh -c "echo 'abc")", "Unclosed quotes in shell payload"},
      {R"(printf $'\')", "Unclosed quotes"},
      {R"(bash -c "printf \$'\\'")", "Unclosed quotes in shell payload"},
      {nested("env ", "", 9), "Command nesting exceeds the maximum allowed depth"},
      {nested("echo $(", ")", 9), "Shell nesting exceeds the maximum allowed depth"},
  };
  for (const auto& [text, reason] : cases)
    EXPECT_THAT(command_parse(text), FailsWith("Command parsing failed: " + reason)) << text;
  // Depth counts from 0 and eight is still allowed: the eighth env or substitution is checked at
  // depth 8, the ninth at 9.
  EXPECT_TRUE(command_parse(nested("env ", "", 8)));
  EXPECT_TRUE(command_parse(nested("echo $(", ")", 8)));
}

// The guess needs a known program or a tool's name with a blank after it. So "yarn" alone does not
// count, nor does a curl that ends a pipeline, since a shell text is judged without a program
// name.
TEST(CommandParse, GuessesAtTheUseOfTheNetwork) {
  for (auto text : {"/bin/curl", "Yarn add x", "cd a && npm test"})
    EXPECT_TRUE(must(command_parse(text)).needs_network) << text;
  for (auto text : {"yarn", "pip install x", "echo x | curl"})
    EXPECT_FALSE(must(command_parse(text)).needs_network) << text;
}

// Remembering the same command twice gives two uses, and the third take fails. Asking from another
// workspace uses nothing up. The limit is exclusive: 299 seconds still serve, 300 do not.
TEST(ApprovedCommands, EachApprovalServesOnceInItsWorkspaceForFiveMinutes) {
  ApprovedCommands approved;
  Instant now;
  approved.remember("/a", "ls", now);
  approved.remember("/a", "ls", now);
  approved.remember("/a", "id", now);
  EXPECT_FALSE(approved.take("/b", "ls", now));
  EXPECT_TRUE(approved.take("/a", "ls", now));
  EXPECT_TRUE(approved.take("/a", "ls", now + 299s));
  EXPECT_FALSE(approved.take("/a", "ls", now + 299s));
  EXPECT_FALSE(approved.take("/a", "id", now + 300s));
}

}  // namespace
}  // namespace zuvo::sandbox
