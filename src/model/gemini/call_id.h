// Gemini wants a call's thought signature back in every later request. The conversation has no place for
// it, so it rides in the id that we make up: "gemini-tool-N", or "gemini-tool-N::<model's id>::<signature>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::model {

struct SignedCall {
  std::string model_id;  // empty when the model gave none
  std::string thought_signature;
};

std::string gemini_call_id(std::uint64_t number, const SignedCall& call);

// Nothing for an id that carries no signature.
std::optional<SignedCall> gemini_signed_call(std::string_view id);

}  // namespace zuvo::model
