#include "commands/call.h"

namespace zuvo::commands {

void ChannelArgument::describe(Fields& fields) {
  fields.required("channel", &Self::channel);
}

}  // namespace zuvo::commands
