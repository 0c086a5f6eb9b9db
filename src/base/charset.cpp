/*
 * Turns bytes in a declared character set into UTF-8 text, in two independent steps.
 * of_media_type() pulls the charset label out of a media type, and decode() takes a label and the
 * bytes. decode() maps the label to a name through the sorted table, lets a byte-order mark
 * override it, then picks a decoder: utf8::lossy, a byte-by-byte mapping for two single-byte sets,
 * or ICU for the rest. No path reports an error: unknown labels are read as UTF-8, and so are
 * bytes for which ICU fails.
 */
#include "base/charset.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ranges>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::charset {
namespace {

// Every label that a browser knows, with the character set it names (as ICU names it where ICU reads it).
constexpr std::pair<std::string_view, std::string_view> labels[] = {
    {"866", "IBM866"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"arabic", "ISO-8859-6"},
    {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"},
    {"big5", "Big5-HKSCS"},
    {"big5-hkscs", "Big5-HKSCS"},
    {"chinese", "GBK"},
    {"cn-big5", "Big5-HKSCS"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"},
    {"cp866", "IBM866"},
    {"csbig5", "Big5-HKSCS"},
    {"cseuckr", "windows-949"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"csgb2312", "GBK"},
    {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"csiso2022kr", "replacement"},
    {"csiso58gb231280", "GBK"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8"},
    {"csisolatin1", "windows-1252"},
    {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"},
    {"csisolatin9", "ISO-8859-15"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"csisolatingreek", "ISO-8859-7"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"},
    {"csksc56011987", "windows-949"},
    {"csmacintosh", "macintosh"},
    {"csshiftjis", "windows-31j"},
    {"csunicode", "UTF-16LE"},
    {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"},
    {"ecma-114", "ISO-8859-6"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "windows-949"},
    {"gb18030", "gb18030"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"},
    {"ibm866", "IBM866"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"},
    {"iso-8859-1", "windows-1252"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso-ir-148", "windows-1254"},
    {"iso-ir-149", "windows-949"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso-ir-58", "GBK"},
    {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "windows-874"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"},
    {"iso88591", "windows-1252"},
    {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"},
    {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"},
    {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},
    {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},
    {"iso88598", "ISO-8859-8"},
    {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-15", "ISO-8859-15"},
    {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"korean", "windows-949"},
    {"ks_c_5601-1987", "windows-949"},
    {"ks_c_5601-1989", "windows-949"},
    {"ksc5601", "windows-949"},
    {"ksc_5601", "windows-949"},
    {"l1", "windows-1252"},
    {"l2", "ISO-8859-2"},
    {"l3", "ISO-8859-3"},
    {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"},
    {"l6", "ISO-8859-10"},
    {"l9", "ISO-8859-15"},
    {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"},
    {"latin3", "ISO-8859-3"},
    {"latin4", "ISO-8859-4"},
    {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"},
    {"logical", "ISO-8859-8"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"ms932", "windows-31j"},
    {"ms_kanji", "windows-31j"},
    {"replacement", "replacement"},
    {"shift-jis", "windows-31j"},
    {"shift_jis", "windows-31j"},
    {"sjis", "windows-31j"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"tis-620", "windows-874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"visual", "ISO-8859-8"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"windows-31j", "windows-31j"},
    {"windows-874", "windows-874"},
    {"windows-949", "windows-949"},
    {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"},
    {"x-cp1252", "windows-1252"},
    {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"},
    {"x-cp1255", "windows-1255"},
    {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"},
    {"x-cp1258", "windows-1258"},
    {"x-euc-jp", "EUC-JP"},
    {"x-gbk", "GBK"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "windows-31j"},
    {"x-unicode20utf8", "UTF-8"},
    {"x-user-defined", "x-user-defined"},
    {"x-x-big5", "Big5-HKSCS"},
};

// Where windows-1252 differs from Latin-1: the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Resolves a label to a name in the table's second column, which decode() compares and with_icu()
// opens. ` Latin1 ` is trimmed and lowered to `latin1` and gives `windows-1252`; an unknown label
// gives `UTF-8`. The returned view points at constant storage, so it outlives `key`.
std::string_view named(std::string_view label) {
  auto key = text::ascii_lower(text::trim(label, " \t\n\f\r"));
  // The binary search needs `labels` sorted by the bytes of the first column, in lower case. An
  // entry out of place, such as `iso-8859-2` before `iso-8859-10`, could make lookups miss and
  // fall back to UTF-8 unnoticed.
  auto found = std::ranges::lower_bound(labels, std::string_view(key), {},
                                        &std::pair<std::string_view, std::string_view>::first);
  // lower_bound gives the first label not less than the key, which may be a different label or,
  // for `zzz`, the end; hence both tests, in this order.
  return found != std::end(labels) && found->first == key ? found->second : "UTF-8";
}

// Decodes a single-byte set: each byte becomes one character whatever its neighbours are, so no
// input is malformed. `character` is a plain function pointer, so the lambdas passed for it cannot
// capture.
std::string by_bytes(std::string_view bytes, char32_t (*character)(unsigned char)) {
  std::string text;
  // Where char is signed, 0xE9 is -23; as unsigned char it is 233, which the range tests and the
  // table index rely on.
  for (char byte : bytes) utf8::append(text, character(static_cast<unsigned char>(byte)));
  return text;
}

// Decodes by way of UTF-16, the form of ICU's own strings. A converter is opened for each call, so
// calls share no conversion state.
std::string with_icu(std::string_view bytes, std::string_view name) {
  // ucnv_open needs a terminating null, which a string_view does not promise.
  const std::string converter_name(name);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(converter_name.c_str(), &status),
                                                               ucnv_close);
  // U_FAILURE is false for ICU's warnings, so only real errors, such as a name that ICU does not
  // know, take the fallback.
  if (U_FAILURE(status)) return utf8::lossy(bytes);
  // A malformed sequence is no failure here: a new converter substitutes U+FFFD by default and
  // goes on.
  icu::UnicodeString decoded(bytes.data(), static_cast<std::int32_t>(bytes.size()), converter.get(), status);
  if (U_FAILURE(status)) return utf8::lossy(bytes);
  std::string text;
  decoded.toUTF8String(text);
  return text;
}

}  // namespace

// Finds the charset parameter of a value such as `text/html; Charset="utf-8"`, which gives
// `utf-8`. The label is returned as written, even if it is unknown, since decode() resolves it.
// The result is empty when no parameter gives a label.
std::optional<std::string> of_media_type(std::string_view media_type) {
  // The first piece is the type itself, not a parameter.
  for (auto parameter : text::split(media_type, ";") | std::views::drop(1)) {
    auto halves = text::split_once(parameter, "=");
    // A parameter without `=` is passed over rather than ending the search.
    if (!halves || !text::equal_ignoring_ascii_case(text::trim(halves->first), "charset")) continue;
    // Blanks go first, since the quotes are stripped only where they are outermost.
    auto name = text::trim(text::trim(halves->second), "\"");
    // An empty value, as in `charset=; charset=gbk`, lets the search go on to `gbk`.
    if (!name.empty()) return std::string(name);
  }
  return std::nullopt;
}

std::string decode(std::string_view bytes, std::string_view charset) {
  auto name = named(charset);
  // A byte-order mark names the character set whatever the label says, and is no part of the text.
  for (auto [mark, marked] : {std::pair<std::string_view, std::string_view>{"\xEF\xBB\xBF", "UTF-8"},
                              {"\xFE\xFF", "UTF-16BE"},
                              {"\xFF\xFE", "UTF-16LE"}})
    if (bytes.starts_with(mark)) {
      // For the bytes FF FE 41 00 the mark goes and 41 00 is left, which as UTF-16LE is `A`, even
      // under the label `gbk`.
      bytes.remove_prefix(mark.size());
      name = marked;
      // Only one mark is taken off: a second one belongs to the text.
      break;
    }
  if (name == "UTF-8") return utf8::lossy(bytes);
  // Nothing is decoded under this name: a non-empty input of any length gives a single replacement
  // character.
  if (name == "replacement") return bytes.empty() ? "" : "\uFFFD";
  // Labels such as `latin1` and `ascii` arrive here as well, since the table gives them this name.
  if (name == "windows-1252")
    return by_bytes(bytes, [](unsigned char byte) -> char32_t {
      // 0x80 reads entry 0 and gives U+20AC; 0x9F reads entry 31 and gives U+0178. Outside the
      // range the byte is the code point itself: 0xE9 gives U+00E9.
      return byte >= 0x80 && byte <= 0x9F ? windows_1252_high[byte - 0x80] : byte;
    });
  // ASCII stays as it is and the upper half moves to the private use area: 0x80 gives U+F780 and
  // 0xFF gives U+F7FF. Each byte has a character of its own, so the bytes can be recovered from
  // the text.
  if (name == "x-user-defined")
    return by_bytes(bytes,
                    [](unsigned char byte) -> char32_t { return byte < 0x80 ? byte : 0xF780 + byte - 0x80; });
  return with_icu(bytes, name);
}

}  // namespace zuvo::charset
