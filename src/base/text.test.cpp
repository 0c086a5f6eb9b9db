/*
 * Tests the base helpers for text, encodings, identifiers, time and regular expressions. Many
 * expectations are fixed literals; where the output is random or the input can be cut anywhere, a
 * test checks a property such as sort order or an equal result for each cut. Multi-byte characters
 * and malformed input recur, since there byte and character positions part.
 */
#include "base/text.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/regex.h"
#include "base/time.h"
#include "base/utf8.h"
#include "base/uuid.h"

namespace zuvo {
namespace {

using ::testing::ElementsAre;

TEST(Utf8, DecodesAlikeWhereverTheStreamIsSplit) {
  // After é and 😀, the FF and the cut-off E2 82 give one replacement character each. ED A0 80, an
  // encoded surrogate, gives three, and the unfinished F0 9F one.
  std::string_view bytes = "a\xC3\xA9\xF0\x9F\x98\x80\xFF\xE2\x82z\xED\xA0\x80\xF0\x9F";
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    utf8::Decoder decoder;
    std::string text = decoder.feed(bytes.substr(0, cut));
    text += decoder.feed(bytes.substr(cut));
    EXPECT_EQ(text + decoder.finish(), "aé😀��z����") << cut;
  }
}

TEST(Utf8, WritesWhatItReads) {
  std::string written;
  for (char32_t character : text::chars("aé€😀")) utf8::append(written, character);
  EXPECT_EQ(written, "aé€😀");
}

TEST(Text, TrimsCountsAndCutsByCharacter) {
  EXPECT_EQ(text::trim("\u3000\u00A0 é \u0085\n"), "é");
  EXPECT_EQ(text::count_chars("aé😀"), 3);
  EXPECT_EQ(text::truncate_chars("aé😀b", 3), "aé😀…");
  EXPECT_EQ(text::last_chars("aé😀", 2), "é😀");
  // 😀 takes bytes 3 to 6, so a cut at 6 would split it and falls back to 3.
  EXPECT_EQ(text::first_bytes("aé😀", 6), "aé");
  EXPECT_EQ(text::last_bytes("aé😀", 5), "😀");
  // Σ at the end of a word must become ς, not σ.
  EXPECT_EQ(text::lower("ÉΣ ΟΔΟΣ"), "éς οδος");
  EXPECT_THAT(text::lines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b\rc"));
  EXPECT_THAT(text::split_whitespace(" a\u2003bé  c"), ElementsAre("a", "bé", "c"));
}

TEST(Text, AStreamReplacerFindsWhatThePiecesSplitAndHoldsBackOnlyWhatCouldBeginIt) {
  std::string text = "a secret, sec, secre and secrets";
  for (std::size_t size = 1; size <= text.size(); ++size) {
    text::StreamReplacer replacer("secret", "***");
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += size) out += replacer.feed(text.substr(at, size));
    EXPECT_EQ(out + replacer.finish(), "a ***, sec, secre and ***s") << size;
  }
  text::StreamReplacer replacer("secret", "***");
  // "sec" may begin a match and is held; "ond" disproves that, and both come out together.
  EXPECT_EQ(replacer.feed("plain sec"), "plain ");
  EXPECT_EQ(replacer.feed("ond"), "second");
  EXPECT_EQ(text::StreamReplacer("", "***").feed("as is"), "as is");
}

TEST(Base64, RefusesAllButTheCanonicalForm) {
  for (std::string bytes : {"", "f", "fo", "foo", "\xFF\xFE\xFD\xFC"})
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes);
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  // In turn: padding missing, padding in excess, leftover bits that are not zero, a lone
  // character, a blank, two texts joined, the URL alphabet, and padding alone.
  for (auto text : {"Zm8", "Zm8==", "Zm9=", "Z", "Zm 8=", "Zg==Zg==", "-_8=", "===="})
    EXPECT_FALSE(base64_decode(text)) << text;
}

TEST(Percent, LeavesBrokenEscapesAlone) {
  EXPECT_EQ(percent_encode("a b/é", "/"), "a%20b/%C3%A9");
  // A number parser that takes a sign would read "+1" as 1, but it is no escape.
  EXPECT_EQ(percent_decode("%c3%A9%zz%+1%4"), "é%zz%+1%4");
}

TEST(Identifiers, MatchThePublishedVectors) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(uuid_v5("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "www.example.com"),
            "2ed6657d-e927-568b-95e1-2665a8aea6a2");
}

TEST(Identifiers, TimeOrderedOnesSortInOrderOfMaking) {
  // Many of these ids share a millisecond, so a timestamp of that precision could not order them
  // alone.
  std::vector<std::string> ids(5000);
  std::ranges::generate(ids, uuid_v7);
  EXPECT_TRUE(std::ranges::is_sorted(ids));
}

TEST(Identifiers, AreReadInFourForms) {
  auto id = uuid_v4();
  for (auto form : {text::upper(id), text::replace_all(id, "-", ""), "{" + id + "}", "urn:uuid:" + id})
    EXPECT_EQ(parse_uuid(form), id);
  // The length is right, but a hyphen stands where the first digit belongs.
  EXPECT_EQ(parse_uuid("-" + id.substr(1)), std::nullopt);
}

TEST(Time, AClockSetBefore1970ReadsAsTheEpoch) {
  using std::chrono::system_clock;
  EXPECT_EQ(unix_millis_at(system_clock::time_point(-1ms)), 0);
  EXPECT_EQ(unix_millis_at(system_clock::time_point(-std::chrono::years(30))), 0);
  EXPECT_EQ(unix_millis_at(system_clock::time_point(1'700'000'000'123ms)), 1'700'000'000'123);
}

TEST(Time, ReadsOffsetsAndFractions) {
  // Two hours back from 01:30 lands on the leap day, and .2567 is cut to .256, not rounded to
  // .257.
  EXPECT_EQ(format_rfc3339(*parse_rfc3339("2024-03-01T01:30:05.2567+02:00")), "2024-02-29T23:30:05.256Z");
  EXPECT_EQ(parse_rfc3339("2023-02-29T00:00:00Z"), std::nullopt);
}

TEST(Regex, ClassesAndBoundariesKnowUnicode) {
  struct Case {
    std::string_view pattern, text;
    std::optional<std::string_view> found;
  };
  // é counts as a word character, so \b finds no edge inside érm or mélan. golang is found
  // although go comes first, as \b fails after go. In the last pattern the leading ] is a literal,
  // and the doubled backslash stands for one backslash, followed by a plain w.
  for (auto [pattern, text, found] : std::initializer_list<Case>{
           {R"(\w+)", "—größe—", "größe"},
           {R"([\d\s]+)", "a٣\u00A04b", "٣\u00A04"},
           {R"([^\S\n]+)", "a\n\u2003 b", "\u2003 "},
           {R"(\brm\b)", "érm rmé", std::nullopt},
           {R"(\b(go|golang)\b)", "golang", "golang"},
           {R"(\b(?:é|été)\b)", "un été", "été"},
           {R"(\b(?:é|été)\b)", "étés é", "é"},
           {R"(\bélan\b)", "mélan élan", "élan"},
           {R"(\b\w+\b)", " été ", "été"},
           {R"(\bcaf.\b)", "un café!", "café"},
           {R"(\b\p{L}+\b)", "«Москва»", "Москва"},
           {R"([]\w]\\w)", R"(]\w)", R"(]\w)"},
       }) {
    auto match = Regex(pattern).find(text);
    EXPECT_EQ(match ? std::optional((*match)[0]) : std::nullopt, found) << pattern;
  }
}

TEST(Regex, ReplacementsCountOnlyThePatternsOwnGroups) {
  // For "abb", ${rest} is bb, $1 is a, $$ is a dollar sign, and $9 names no group and adds
  // nothing: bba$.
  EXPECT_EQ(Regex(R"(\b(a)(?<rest>b*)\b)").replace_all("abb a", "${rest}$1$$$9"), "bba$ a$");
  // x* matches empty before é, not between its two bytes, and then takes the x.
  EXPECT_EQ(Regex("x*").replace_all("éx", "-"), "-é-");
}

TEST(Regex, AnErrorQuotesThePatternAsWritten) {
  EXPECT_EQ(Regex::compile(R"((\w)").error().message, R"(missing ): (\w)");
}

TEST(Regex, RefusesOnlyAPatternWhoseProgramOutgrowsTenMebibytes) {
  // The two lengths lie on either side of the limit, and the longer must come back as an error.
  EXPECT_TRUE(Regex::compile(std::string(1'000'000, 'x')));
  EXPECT_EQ(Regex::compile(std::string(1'400'000, 'x')).error().message,
            "pattern too large - compile failed");
}

}  // namespace
}  // namespace zuvo
