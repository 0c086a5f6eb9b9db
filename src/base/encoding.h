// Bytes written as text: hexadecimal, base64 and percent escapes. Bytes are held in std::string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zuvo {

// Lower case when written; either case when read.
std::string hex_encode(std::string_view bytes);
std::optional<std::string> hex_decode(std::string_view text);

// The standard alphabet, padded.
std::string base64_encode(std::string_view bytes);

// The URL alphabet, without padding.
std::string base64url_encode(std::string_view bytes);

// Strict: takes only what base64_encode writes. White space, wrong padding and stray bits are errors.
Result<std::string> base64_decode(std::string_view text);

// Escapes every byte but ASCII letters, digits, "-._~" and the characters of `keep`.
std::string percent_encode(std::string_view bytes, std::string_view keep = {});

// A "%" without two hexadecimal digits stays as it is. The result may not be valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace zuvo
