// What the body of a command is given besides its arguments.
#pragma once

#include <cstdint>

#include "base/record.h"
#include "base/task/cancel.h"
#include "commands/invocation.h"
#include "host/desktop.h"
#include "protocol/ipc_error.h"

namespace zuvo::host {
class Host;
}

namespace zuvo::commands {

// What every command may use. It all outlives the dispatcher.
struct Services {
  host::Desktop& desktop;
  host::Host& host;
};

struct Call : Services {
  Cancel cancel;  // ends when the application shuts down
  FrameSender send_frame;
  AcknowledgementListener listen_for_acknowledgements;  // may be empty
};

// The type of an argument that names a channel of the caller.
struct ChannelArgument {
  std::uint64_t channel = 0;
  JSON_RECORD(ChannelArgument);
};

template <class T = void>
using Outcome = Result<T, protocol::IpcError>;

}  // namespace zuvo::commands
