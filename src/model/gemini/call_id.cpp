#include "model/gemini/call_id.h"

#include <fmt/format.h>

#include "base/text.h"

namespace zuvo::model {

std::string gemini_call_id(std::uint64_t number, const SignedCall& call) {
  if (call.thought_signature.empty()) return fmt::format("gemini-tool-{}", number);
  return fmt::format("gemini-tool-{}::{}::{}", number, call.model_id, call.thought_signature);
}

std::optional<SignedCall> gemini_signed_call(std::string_view id) {
  auto pieces = text::split(id, "::");
  if (pieces.size() < 3) return std::nullopt;
  return SignedCall{std::string(pieces[1]), std::string(pieces[2])};
}

}  // namespace zuvo::model
