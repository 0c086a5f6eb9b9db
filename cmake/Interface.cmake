# Bundles ui/ and links it into a program as the library interface_archive (see shell/interface_archive.h).

set(ui ${CMAKE_SOURCE_DIR}/ui)
set(bundle ${CMAKE_BINARY_DIR}/interface)
set(archive ${CMAKE_BINARY_DIR}/interface.archive)

file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${ui}/src/* ${ui}/public/* ${ui}/scripts/*)
list(FILTER ui_sources EXCLUDE REGEX "\\.test\\.tsx?$|/ui/src/testing/")

set(node ${CMAKE_SOURCE_DIR}/.toolchain/node_modules/.bin/node)
add_custom_command(
  OUTPUT ${archive}
  COMMAND ${node} node_modules/vite/bin/vite.js build --logLevel error --emptyOutDir --outDir ${bundle}
  COMMAND ${node} scripts/pack.js ${bundle} ${archive}
  DEPENDS ${ui_sources} ${ui}/index.html ${ui}/vite.config.ts ${ui}/package-lock.json
  WORKING_DIRECTORY ${ui}
  COMMENT "Bundling the interface")

# The assembler takes the archive in at once, where a C++ array of that size would take minutes.
set(assembly ${CMAKE_BINARY_DIR}/interface_archive.s)
set(object ${CMAKE_BINARY_DIR}/interface_archive.o)
file(CONFIGURE OUTPUT ${assembly} CONTENT [[
  .section .rodata
  .globl zuvo_interface_archive_begin, zuvo_interface_archive_end
zuvo_interface_archive_begin:
  .incbin "@archive@"
zuvo_interface_archive_end:
  .section .note.GNU-stack, "", %progbits
]] @ONLY)
add_custom_command(OUTPUT ${object} COMMAND ${CMAKE_C_COMPILER} -c ${assembly} -o ${object}
                   DEPENDS ${assembly} ${archive})
add_library(interface_archive STATIC EXCLUDE_FROM_ALL ${object})
set_target_properties(interface_archive PROPERTIES LINKER_LANGUAGE C)
