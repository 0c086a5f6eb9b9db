// The answer of every command that fails.
//
//   return fail(IpcError::rejected("project_not_trusted", "Trust this project first."));
#pragma once

#include <string>

#include "base/record.h"

namespace zuvo::protocol {

enum class IpcErrorType { Internal, NotFound, NotAuthorized, Rejected };
JSON_ENUM(IpcErrorType, {Internal, "Internal"}, {NotFound, "NotFound"}, {NotAuthorized, "NotAuthorized"},
          {Rejected, "Rejected"});

struct IpcError {
  // Lets TRY pass a plain failure on as an internal one.
  IpcError(Error error) : IpcError(IpcErrorType::Internal, std::move(error.message)) {}

  static IpcError internal(std::string message) { return {IpcErrorType::Internal, std::move(message)}; }
  static IpcError not_found(std::string message) { return {IpcErrorType::NotFound, std::move(message)}; }
  static IpcError not_authorized(std::string message) {
    return {IpcErrorType::NotAuthorized, std::move(message)};
  }

  // The interface acts on `code`, and shows `message`.
  static IpcError rejected(std::string code, std::string message) {
    return {IpcErrorType::Rejected, std::move(message), std::move(code)};
  }

  // The same failure, of the same type and text, with a `code` that the interface acts on in place of its
  // wording, written beside the message.
  IpcError with_code(std::string reason) && {
    code = std::move(reason);
    return std::move(*this);
  }

  json::Value to_json() const;

  bool operator==(const IpcError&) const = default;

  IpcErrorType type;
  std::string message;
  std::string code;  // what the interface acts on; always given when rejected

 private:
  IpcError(IpcErrorType type, std::string message, std::string code = {})
      : type(type), message(std::move(message)), code(std::move(code)) {}
};

}  // namespace zuvo::protocol
