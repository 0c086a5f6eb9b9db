// Text that arrives in a character set of its sender's choosing, such as an HTTP body in the charset that its
// Content-Type names. Safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::charset {

// The charset parameter of a media type, such as `text/plain; charset="iso-8859-1"`.
std::optional<std::string> of_media_type(std::string_view media_type);

// The bytes as UTF-8 text. A charset that is not known reads as UTF-8; what cannot be read becomes U+FFFD.
std::string decode(std::string_view bytes, std::string_view charset);

}  // namespace zuvo::charset
