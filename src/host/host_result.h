// The host's failures reach the interface as they are, so they have the form of a command's error.
#pragma once

#include "protocol/ipc_error.h"
#include "store/error.h"

namespace zuvo::host {

using protocol::IpcError;

template <class T = void>
using HostResult = Result<T, IpcError>;

template <class T>
HostResult<T> to_host_result(store::StoreResult<T> result) {
  return map_error(std::move(result), [](const auto& error) { return IpcError::internal(error.message()); });
}

}  // namespace zuvo::host
