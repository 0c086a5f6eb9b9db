/*
 * Runs charset::decode over a table of label, bytes and expected UTF-8 text; a failing row prints
 * its label.
 */
#include "base/charset.h"

namespace zuvo {
namespace {

TEST(Charset, ReadsALabelAsABrowserDoes) {
  // Bytes with a zero among them are given an explicit length, because a string_view built from a
  // plain literal ends at the first zero: "h\0\xE9\0" would arrive as the single byte "h".
  struct Case {
    std::string_view label, bytes, text;
  };
  for (auto [label, bytes, text] : {
           Case{"iso-8859-1", "caf\xE9 \x80", "café €"},
           Case{" US-ASCII ", "\x93quoted\x94 \x81", "“quoted” \u0081"},
           Case{"utf-16", std::string_view("h\0\xE9\0", 4), "hé"},
           Case{"UTF-16BE", std::string_view("\0h\0\xE9", 4), "hé"},
           Case{"latin2", "\xB1", "ą"},
           Case{"koi8-r", "\xC1", "а"},
           Case{"shift_jis", "\x82\xA0", "あ"},
           Case{"x-user-defined", "a\x80", "a\uF780"},
           Case{"iso-2022-kr", "anything", "\uFFFD"},
           Case{"utf-7", "+AGE-", "+AGE-"},
           Case{"no such set", "caf\xC3\xA9 \xFF", "café \uFFFD"},
           Case{"utf-16", std::string_view("\xFE\xFF\0h", 4), "h"},
           Case{"utf-16be", std::string_view("\xFF\xFEh\0", 4), "h"},
           Case{"iso-8859-1",
                "\xEF\xBB\xBF"
                "caf\xC3\xA9",
                "café"},
       })
    EXPECT_EQ(charset::decode(bytes, label), text) << label;
}

}  // namespace
}  // namespace zuvo
