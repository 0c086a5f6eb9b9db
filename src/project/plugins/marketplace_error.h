// The failure of any operation on plugins and marketplaces.
#pragma once

#include <string>

#include "base/result.h"

namespace zuvo::plugins {

struct MarketplaceError {
  enum class Kind {
    NoHome,
    NoProject,
    ProjectNotTrusted,
    NothingToAdd,
    PluginNotAdded,
    AddFailed,  // the detail names the item at fault
    Other,      // the detail is the whole sentence
    MarketplaceAlreadyAdded,
    Files,  // the detail is the system's message
  };

  MarketplaceError(Kind kind, std::string detail = {}) : kind(kind), detail(std::move(detail)) {}
  MarketplaceError(Error error) : kind(Kind::Files), detail(std::move(error.message)) {}

  // One sentence, which the user reads unchanged.
  std::string message() const;

  Kind kind;
  std::string detail;
};

template <class T = void>
using MarketplaceResult = Result<T, MarketplaceError>;

inline std::unexpected<MarketplaceError> refuse(MarketplaceError::Kind kind, std::string detail = {}) {
  return fail(MarketplaceError(kind, std::move(detail)));
}

inline std::unexpected<MarketplaceError> refuse(std::string sentence) {
  return refuse(MarketplaceError::Kind::Other, std::move(sentence));
}

}  // namespace zuvo::plugins
