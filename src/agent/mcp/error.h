// Why a tool server could not be used, in the words that the settings and a run show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/time.h"

namespace zuvo::mcp {

// No line, body or event of a server may be longer.
inline constexpr std::size_t max_reply_bytes = 16 * 1024 * 1024;

struct McpError {
  enum class Kind {
    InvalidConfig,
    Spawn,
    Timeout,
    ConnectionLost,
    Protocol,
    Server,
    Http,
    TooLarge,
    Cancelled,  // the caller stopped waiting; says nothing about the server
  };

  static McpError invalid_config(std::string_view detail);
  static McpError spawn(std::string_view detail);
  static McpError timeout(Duration limit);
  static McpError connection_lost(std::string_view detail);
  static McpError protocol(std::string_view detail);
  static McpError server(std::int64_t code, std::string_view message);
  static McpError http(std::string_view detail);
  static McpError too_large();
  static McpError cancelled();

  bool operator==(const McpError&) const = default;

  Kind kind;
  std::string message;
};

template <class T = void>
using McpResult = Result<T, McpError>;

// Replaces each secret of four or more bytes by "***".
std::string redact_secrets(std::string_view text, std::vector<std::string> secrets);

}  // namespace zuvo::mcp
