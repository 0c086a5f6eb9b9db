# The three kinds of target: a library with its tests, a test program, and a program.

function(zuvo_compile_settings target precompiled_header)
  target_compile_options(${target} PRIVATE ${ZUVO_CXX_OPTIONS} ${ZUVO_WARNINGS} ${precompiled_header})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
endfunction()

# Makes each file under resources/ a string_view in zuvo::<target>::resources, declared in
# "<folder>/resources.h": resources/base_prompt.md becomes base_prompt_md.
function(zuvo_embed_resources target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/resources)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  if(NOT files)
    return()
  endif()
  foreach(file IN LISTS files)
    string(MAKE_C_IDENTIFIER ${file} name)
    string(APPEND declarations "extern const std::string_view ${name};\n")
    string(APPEND definitions
           "static const unsigned char ${name}_bytes[] = {\n#embed \"${folder}/${file}\" suffix(,)\n0};\n"
           "const std::string_view ${name}(reinterpret_cast<const char*>(${name}_bytes), "
           "sizeof ${name}_bytes - 1);\n")
  endforeach()
  set(scope "namespace zuvo::${target}::resources")
  file(CONFIGURE OUTPUT resources.h CONTENT "#pragma once\n#include <string_view>\n${scope} {\n${declarations}}\n")
  file(CONFIGURE OUTPUT resources.cpp CONTENT "#include \"resources.h\"\n${scope} {\n${definitions}}\n")
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/resources.cpp)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources.cpp PROPERTIES
                              COMPILE_OPTIONS "-Wno-c23-extensions;-Wno-c++11-narrowing;-Wno-constant-conversion")
endfunction()

# zuvo_tests(<name> SOURCES <files> [LINKS <targets>] [SHARDS <count>]): a GoogleTest program that ctest runs,
# in that many processes side by side.
function(zuvo_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "SOURCES;LINKS")
  if(NOT ZUVO_TESTS OR NOT arg_SOURCES)
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  zuvo_compile_settings(${name} "${ZUVO_TEST_PCH}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${arg_LINKS} test_support GTest::gmock)
  if(NOT arg_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    return()
  endif()
  foreach(shard RANGE 1 ${arg_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT 900
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# zuvo_library(<name> [LINKS <targets>] [PRIVATE_LINKS <targets>] [TEST_LINKS <targets>])
#
# Every .cpp under the current folder, except *.main.cpp, goes into the static library <name>; the
# *.test.cpp files go into the program <name>_tests.
function(zuvo_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;PRIVATE_LINKS;TEST_LINKS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  set(tests ${sources})
  list(FILTER tests INCLUDE REGEX "\\.test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "\\.(test|main)\\.cpp$")
  if(NOT sources)
    file(CONFIGURE OUTPUT empty.cpp CONTENT "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
  endif()

  add_library(${name} STATIC ${sources})
  zuvo_compile_settings(${name} "${ZUVO_LIBRARY_PCH}")
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  zuvo_embed_resources(${name})
  zuvo_tests(${name}_tests SOURCES ${tests} LINKS ${name} ${arg_TEST_LINKS})
endfunction()

# zuvo_program(<name> SOURCES <files> LINKS <targets>)
function(zuvo_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  zuvo_compile_settings(${name} "${ZUVO_LIBRARY_PCH}")
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
endfunction()
