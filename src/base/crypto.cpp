/*
 * Wraps OpenSSL's digest, random and signature calls behind string-based functions. A digest is
 * set up in the Hasher constructor, fed by update and read once by finish; the sha256 helpers run
 * that sequence in one expression. Setup that fails and a lack of random bytes end in fatal, while
 * a signature that cannot be checked is just false.
 */
#include "base/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "base/encoding.h"
#include "base/log.h"

namespace zuvo {
namespace {

const unsigned char* bytes_of(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

const EVP_MD* algorithm(HashKind kind) {
  switch (kind) {
    case HashKind::Sha1:
      return EVP_sha1();
    case HashKind::Sha256:
      return EVP_sha256();
    case HashKind::Blake2b512:
      return EVP_blake2b512();
  }
  // A new HashKind needs its own case above: reaching this point is undefined behaviour.
  std::unreachable();
}

}  // namespace

Hasher::Hasher(HashKind kind) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  if (EVP_DigestInit_ex(context_.get(), algorithm(kind), nullptr) != 1) fatal("no hash function available");
}

Hasher& Hasher::update(std::string_view bytes) {
  EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
  return *this;
}

// Finalizing ends the digest, so neither update nor finish may follow on the same Hasher.
std::string Hasher::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(context_.get(), digest, &length);
  // The buffer fits the largest digest, and `length` says how much of it was filled: 20 bytes for
  // Sha1, 32 for Sha256, 64 for Blake2b512.
  return {reinterpret_cast<const char*>(digest), length};
}

std::string sha256(std::string_view bytes) {
  return Hasher().update(bytes).finish();
}

std::string sha256_hex(std::string_view bytes) {
  return hex_encode(sha256(bytes));
}

std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    fatal("no source of random bytes available");
  return bytes;
}

std::string random_hex(std::size_t byte_count) {
  return hex_encode(random_bytes(byte_count));
}

bool secrets_equal(std::string_view left, std::string_view right) {
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes have to agree
  // before it runs.
  return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature) {
  // Null when the key does not have the 32 bytes of an Ed25519 public key; the `key &&` below then
  // makes the result false.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(public_key), public_key.size()),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The digest argument stays null because Ed25519 does its own hashing. For the same reason the
  // message goes in whole, in one call, and not in pieces.
  return key && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), bytes_of(signature), signature.size(), bytes_of(message),
                          message.size()) == 1;
}

}  // namespace zuvo
