// Reads the usage out of a vendor's streamed reply as it passes, and adds what our clients expect of the
// service: the cost beside OpenAI's usage, and Anthropic's input counts in its last delta. All other lines
// pass unchanged, each as soon as it is whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/usage.h"

namespace zuvo::gateway {

enum class WireFormat { OpenAi, Anthropic, Gemini };

class UsageTap {
 public:
  UsageTap(WireFormat format, std::string model) : format_(format), model_(std::move(model)) {}

  // The bytes to pass on.
  std::string feed(std::string_view bytes);
  std::string finish() { return std::exchange(partial_line_, {}); }

  const std::optional<model::Usage>& usage() const { return usage_; }

 private:
  void pass_line(std::string_view line, std::string& out);

  // True when they changed the chunk.
  bool read_openai(json::Object& chunk);
  bool read_anthropic(json::Object& chunk);
  bool read_gemini(const json::Object& chunk);

  WireFormat format_;
  std::string model_;
  std::string partial_line_;
  json::Object opening_counts_;
  std::optional<model::Usage> usage_;
};

}  // namespace zuvo::gateway
