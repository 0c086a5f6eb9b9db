// Text that arrives in a character set of its sender's choosing, such as an HTTP body in the charset that its
// Content-Type names. Safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::charset {

// The charset parameter of a media type, such as `text/plain; charset="iso-8859-1"`.
std::optional<std::string> of_media_type(std::string_view media_type);

// The bytes as UTF-8 text, read as a browser reads the charset that a label names: "iso-8859-1" and "ascii"
// are windows-1252, "utf-16" is little-endian, and a label that browsers do not know reads as UTF-8. A
// byte-order mark at the start wins over the label and is dropped. What cannot be read becomes U+FFFD.
std::string decode(std::string_view bytes, std::string_view charset);

}  // namespace zuvo::charset
