// Requests that the interface makes to the local Ollama server through the back end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/record.h"

namespace zuvo::protocol {

struct OllamaHttpRequest {
  std::string base_url;
  std::string path;
  std::string method;
  std::optional<std::string> body;
  // Whole numbers only: 0 is read, 1500.0 is refused.
  std::uint64_t timeout_ms = 0;
  JSON_RECORD(OllamaHttpRequest);
};

struct OllamaHttpResponse {
  std::uint16_t status = 0;
  std::string body;
  JSON_RECORD(OllamaHttpResponse);
};

struct OllamaChunk {
  // The kind member tells the variants of OllamaStreamEvent apart in JSON.
  static constexpr json::Tag tag{"kind", "chunk"};
  std::string chunk;
  JSON_RECORD(OllamaChunk);
};

// With no members of its own it has no describe and so defines its equality here; it is written as
// {"kind":"done"}.
struct OllamaDone {
  static constexpr json::Tag tag{"kind", "done"};
  bool operator==(const OllamaDone&) const = default;
};

struct OllamaError {
  static constexpr json::Tag tag{"kind", "error"};
  std::string message;
  JSON_RECORD(OllamaError);
};

using OllamaStreamEvent = std::variant<OllamaChunk, OllamaDone, OllamaError>;

// The error variant of the stream is no part of this answer, which holds a bare yes or no.
struct OllamaInstallResult {
  bool installed = false;
  JSON_RECORD(OllamaInstallResult);
};

}  // namespace zuvo::protocol
