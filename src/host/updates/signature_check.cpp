#include "host/updates/signature_check.h"

#include "base/encoding.h"
#include "base/text.h"

namespace zuvo::host {
namespace {

// A key and a signature both begin with two letters for the algorithm and the id of the key pair.
constexpr std::string_view over_a_digest = "ED";
constexpr std::size_t id_offset = 2;
constexpr std::size_t id_size = 8;
constexpr std::size_t head_size = id_offset + id_size;

std::string line_of(std::string_view file, std::size_t index) {
  auto content = base64_decode(text::trim(file)).value_or(std::string(file));
  auto lines = text::lines(content);
  return index < lines.size() ? std::string(lines[index]) : "";
}

std::string decoded_line_of(std::string_view file, std::size_t index) {
  return base64_decode(text::trim(line_of(file, index))).value_or("");
}

}  // namespace

Result<> SignatureCheck::finish(std::string_view public_key, std::string_view signature) {
  auto key = decoded_line_of(public_key, 1);
  auto signed_digest = decoded_line_of(signature, 1);
  if (key.size() <= head_size) return fail("the public key cannot be read");
  if (signed_digest.size() <= head_size || !signed_digest.starts_with(over_a_digest))
    return fail("the signature cannot be read");
  if (key.substr(id_offset, id_size) != signed_digest.substr(id_offset, id_size))
    return fail("the signature was made with another key");

  key.erase(0, head_size);
  signed_digest.erase(0, head_size);
  auto comment_line = line_of(signature, 2);
  auto comment = text::strip_prefix(comment_line, "trusted comment: ").value_or("");
  if (!ed25519_verify(key, digest_.finish(), signed_digest) ||
      !ed25519_verify(key, signed_digest + std::string(comment), decoded_line_of(signature, 3)))
    return fail("the signature does not match the download");
  return {};
}

}  // namespace zuvo::host
