// Replacing a whole folder so that a failure leaves the old one in place.
#pragma once

#include "base/result.h"
#include "os/path.h"

namespace zuvo::instructions {

// Moves `incoming` to `target`. What was there waits under the extension "previous" until that has worked.
Result<> swap_folder_in(const Path& incoming, const Path& target);

// Removes a folder with all that is in it. One that does not exist is no failure.
Result<> dir_remove_all(const Path& folder);

}  // namespace zuvo::instructions
