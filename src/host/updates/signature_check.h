// Checks a download against a minisign signature, piece by piece.
#pragma once

#include <string_view>

#include "base/crypto.h"
#include "base/result.h"

namespace zuvo::host {

class SignatureCheck {
 public:
  void add(std::string_view bytes) { digest_.update(bytes); }

  // Each of the two is minisign's file of that kind, as it is or in base64.
  Result<> finish(std::string_view public_key, std::string_view signature);

 private:
  Hasher digest_{HashKind::Blake2b512};
};

}  // namespace zuvo::host
