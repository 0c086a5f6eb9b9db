// The host's failures reach the interface as they are, so they have the form of a command's error.
#pragma once

#include "protocol/ipc_error.h"

namespace zuvo::host {

using protocol::IpcError;

template <class T = void>
using HostResult = Result<T, IpcError>;

}  // namespace zuvo::host
