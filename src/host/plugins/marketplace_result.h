// A failure with plugins or marketplaces as the interface gets it: NotAuthorized when trust is missing, else
// Internal.
#pragma once

#include "host/host_result.h"
#include "project/plugins/marketplace_error.h"

namespace zuvo::host {

template <class T>
HostResult<T> to_host_result(plugins::MarketplaceResult<T> result) {
  return map_error(std::move(result), [](const plugins::MarketplaceError& error) {
    return error.kind == plugins::MarketplaceError::Kind::ProjectNotTrusted
               ? IpcError::not_authorized(error.message())
               : IpcError::internal(error.message());
  });
}

}  // namespace zuvo::host
