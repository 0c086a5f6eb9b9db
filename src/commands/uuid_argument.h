// The type of an argument that has to be a UUID. Any of its forms is read.
#pragma once

#include "base/record.h"

namespace zuvo::commands {

struct UuidArgument {
  std::string text;  // lower case, with hyphens
};

}  // namespace zuvo::commands

template <>
struct zuvo::json::Form<zuvo::commands::UuidArgument> {
  static Result<commands::UuidArgument> read(const Value& value) {
    return commands::UuidArgument{TRY(Uuid::read(value))};
  }
};
