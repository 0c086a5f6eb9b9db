/*
 * Words errno values through the generic category, whose codes are errno's.
 */
#include "base/result.h"

#include <system_error>

namespace zuvo {

Error Error::from_errno(int code) {
  return {fmt::format("{} (os error {})", std::generic_category().message(code), code), code};
}

}  // namespace zuvo
