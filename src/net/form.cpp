/*
 * Writes and reads form pairs; cutting at "&" and "=" happens on the encoded text, so an escaped
 * separator stays inside its name or value.
 */
#include "net/form.h"

#include "base/encoding.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::net {
namespace {

// As a browser sends a form: only letters, digits and "*-._" stay as they are.
std::string encode(std::string_view text) {
  // Spaces are kept until the real plus signs have become "%2B"; only then can "+" stand for a
  // space.
  return text::replace_all(text::replace_all(percent_encode(text, "* "), " ", "+"), "~", "%7E");
}

// The plus signs go first, or the "+" from a "%2B" would turn into a space. Escapes can yield
// broken UTF-8, so the repair comes last.
std::string decode(std::string_view text) {
  return utf8::lossy(percent_decode(text::replace_all(text, "+", " ")));
}

}  // namespace

std::string form_encode(const FormPairs& pairs) {
  std::vector<std::string> encoded;
  for (const auto& [name, value] : pairs) encoded.push_back(encode(name) + '=' + encode(value));
  return text::join(encoded, "&");
}

FormPairs form_decode(std::string_view text) {
  FormPairs pairs;
  for (auto pair : text::split(text, "&")) {
    if (pair.empty()) continue;
    // A pair without "=" is a name with an empty value.
    auto [name, value] = text::split_once(pair, "=").value_or(text::Halves(pair, ""));
    pairs.emplace_back(decode(name), decode(value));
  }
  return pairs;
}

// Names are compared decoded, so "a+b=1" is found under "a b".
std::optional<std::string> form_value(std::string_view text, std::string_view name) {
  for (auto& [key, value] : form_decode(text)) {
    if (key == name) return std::move(value);
  }
  return std::nullopt;
}

}  // namespace zuvo::net
