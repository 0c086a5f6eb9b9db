#include "base/charset.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>
#include <ranges>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::charset {

std::optional<std::string> of_media_type(std::string_view media_type) {
  for (auto parameter : text::split(media_type, ";") | std::views::drop(1)) {
    auto halves = text::split_once(parameter, "=");
    if (!halves || !text::equal_ignoring_ascii_case(text::trim(halves->first), "charset")) continue;
    auto name = text::trim(text::trim(halves->second), "\"");
    if (!name.empty()) return std::string(name);
  }
  return std::nullopt;
}

std::string decode(std::string_view bytes, std::string_view charset) {
  const std::string name(charset);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name.c_str(), &status), ucnv_close);
  // ICU's own UTF-8 reader replaces invalid sequences in its own way; ours is the one the program uses.
  if (U_FAILURE(status) || ucnv_getType(converter.get()) == UCNV_UTF8) return utf8::lossy(bytes);

  icu::UnicodeString decoded(bytes.data(), static_cast<std::int32_t>(bytes.size()), converter.get(), status);
  if (U_FAILURE(status)) return utf8::lossy(bytes);
  std::string text;
  decoded.toUTF8String(text);
  return text;
}

}  // namespace zuvo::charset
