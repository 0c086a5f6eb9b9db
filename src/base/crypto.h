// Hashes, random bytes and signatures. Digests and keys are raw bytes unless the name says hex.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace zuvo {

enum class HashKind { Sha1, Sha256, Blake2b512 };

// A digest of bytes that arrive in pieces.
class Hasher {
 public:
  explicit Hasher(HashKind kind = HashKind::Sha256);

  Hasher& update(std::string_view bytes);
  std::string finish();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

std::string sha256(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);

// From the system's secure generator. `random_hex` gives two digits for each byte.
std::string random_bytes(std::size_t count);
std::string random_hex(std::size_t byte_count);

// Compares in a time that does not tell where the two differ.
bool secrets_equal(std::string_view left, std::string_view right);

bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature);

}  // namespace zuvo
