# Compiler settings, the compiler cache and the precompiled headers.

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Hidden symbols keep our SQLCipher apart from the SQLite that WebKit loads into the same process.
add_compile_options(-fPIE -fvisibility=hidden -ffunction-sections -fdata-sections)
add_link_options(-fuse-ld=lld-19 -pie -pthread LINKER:--gc-sections)

# Everything that a precompiled header and its users must agree on.
set(ZUVO_CXX_OPTIONS -pthread -ffp-contract=off -DFMT_SHARED -DGTEST_HAS_PTHREAD=1)
if(ZUVO_SANITIZERS)
  list(APPEND ZUVO_CXX_OPTIONS -fsanitize=${ZUVO_SANITIZERS} -fno-sanitize=vptr,function
       -fno-sanitize-recover=all -gline-tables-only -fdebug-compilation-dir=. -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${ZUVO_SANITIZERS})
endif()

# Designated initialisers may leave out the members that have defaults.
set(ZUVO_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

find_program(CCACHE ccache)
if(CCACHE)
  set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Sets `options` to the flags that make a source start with cmake/precompiled/<name>.h.
#
# A precompiled header records where it was made, so one inside the build folder would make every object
# differ between checkouts and defeat ccache. Ours hold only system headers and live in the user's cache,
# named for everything that went into them.
function(zuvo_precompiled_header name options)
  set(header ${CMAKE_SOURCE_DIR}/cmake/precompiled/${name}.h)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
  list(APPEND flags -std=gnu++23 -fPIE -fvisibility=hidden ${ZUVO_CXX_OPTIONS})

  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -x c++ -E -P ${header}
                  OUTPUT_VARIABLE expanded COMMAND_ERROR_IS_FATAL ANY)
  string(SHA1 key "${CMAKE_CXX_COMPILER_VERSION} ${flags} ${expanded}")

  set(cache "$ENV{XDG_CACHE_HOME}")
  if(NOT cache)
    set(cache "$ENV{HOME}/.cache")
  endif()
  set(folder ${cache}/zuvo-build/${name}-${key})
  file(LOCK ${folder} DIRECTORY GUARD FUNCTION)
  if(NOT EXISTS ${folder}/${name}.h.pch)
    message(STATUS "Precompiling ${name}.h")
    file(COPY ${header} DESTINATION ${folder})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -Xclang -fno-pch-timestamp
                            -fpch-instantiate-templates -x c++-header ${folder}/${name}.h
                            -o ${folder}/${name}.h.pch COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${options} "SHELL:-Xclang -include-pch -Xclang ${folder}/${name}.h.pch" PARENT_SCOPE)
endfunction()

zuvo_precompiled_header(library ZUVO_LIBRARY_PCH)
if(ZUVO_TESTS)
  zuvo_precompiled_header(test ZUVO_TEST_PCH)
endif()
