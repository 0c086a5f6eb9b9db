// The bundled interface that cmake/Interface.cmake links into the programs.
#pragma once

#include <string_view>

extern "C" const char zuvo_interface_archive_begin[];
extern "C" const char zuvo_interface_archive_end[];

namespace zuvo::shell {

inline std::string_view interface_archive() {
  return {zuvo_interface_archive_begin, zuvo_interface_archive_end};
}

}  // namespace zuvo::shell
