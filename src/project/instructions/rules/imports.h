// Lines of a rule such as `@docs/style.md`, which stand for the text of another file.
#pragma once

#include <string>
#include <string_view>

#include "os/path.h"

namespace zuvo::instructions {

// The trimmed body of the rule at `file`, with its imports expanded three levels deep. An import that
// cannot be read, lies outside `import_root` or would close a cycle stays as written.
std::string rule_expand_imports(std::string_view body, const Path& file, const Path& import_root);

}  // namespace zuvo::instructions
