# Project-wide compile settings and the small helpers every folder uses.

# gf_flags: the compile settings alone. gf_options adds the whole source tree as the include root, for the
# programs, tests and benchmarks; a library that states what it may see (gf_library SEES) gets those
# folders alone instead.
add_library(gf_flags INTERFACE)
add_library(gf_options INTERFACE)
target_link_libraries(gf_options INTERFACE gf_flags)
target_include_directories(gf_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(gf_flags INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12's optimiser reports bounds and overlap problems inside libstdc++'s own string and tree code when it
# inlines them (std::string copies, nlohmann-json's maps), where there are none; debug builds, which do not
# inline, keep both warnings, and the sanitizer runs check the real thing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(gf_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds -Wno-restrict>)
endif()
if(GYMFLOOR_WERROR)
  target_compile_options(gf_flags INTERFACE -Werror)
endif()
# Debug builds (the test and sanitizer builds) keep their debug information compressed, in the objects and
# in the linked programs: uncompressed, the two builds that CI makes take over 6 GB, most of it the same
# game's debug information in each of some twenty test programs. gdb and the sanitizers read it as it is.
if(NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(gf_flags INTERFACE $<$<CONFIG:Debug>:-gz>)
  target_link_options(gf_flags INTERFACE $<$<CONFIG:Debug>:-gz>)
endif()
if(EMSCRIPTEN)
  # The browser toolchain: C++ exceptions (the runtime reports errors with them), its experimental
  # coroutine header, and the float conversions its library lacks.
  target_compile_options(gf_flags INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
                         "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/runtime/platform/web/charconv_floats.hpp>")
  target_link_options(gf_flags INTERFACE -fexceptions)
endif()
target_compile_definitions(gf_flags INTERFACE JSON_DIAGNOSTICS=1
                                              GYMFLOOR_VERSION="${PROJECT_VERSION}"
                                              GYMFLOOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

set(GF_LIBRARY_TYPE STATIC)
if(GYMFLOOR_SHARED_LIBS AND NOT EMSCRIPTEN)
  set(GF_LIBRARY_TYPE SHARED)
endif()

# gf_library(NAME DIRS dir... [DEPS target...] [SEES folder...]): a library (static, or shared in the
# test builds) from every .cpp in the folders. With SEES, its sources can include from those top-level folders of the tree and no others:
# its include root is a folder of links to them alone, so a forbidden include is a missing file. Without,
# it sees the whole tree.
function(gf_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;SEES" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} ${GF_LIBRARY_TYPE} ${sources})
  target_link_libraries(${name} PUBLIC gf_flags ${ARG_DEPS})
  if(ARG_SEES)
    gf_include_root(${name} ${ARG_SEES})
  else()
    target_link_libraries(${name} PUBLIC gf_options)
  endif()
endfunction()

# gf_include_root(TARGET folder...): the target's include root holds links to these folders alone (a
# folder of the tree, or one inside it such as app/setup). The root is named by what it holds, so a folder
# taken off the list is no longer seen (a stale root is left unused, never emptied: it links into the
# sources).
function(gf_include_root target)
  string(JOIN "+" held ${ARGN})
  string(REPLACE "/" "." held "${held}")
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target}/${held})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${target}: SEES ${folder}, which is not a folder of the tree")
    endif()
    if(NOT IS_SYMLINK ${root}/${folder})
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# gf_test(NAME DIR [DEPS target...]): one GoogleTest executable per test folder, registered with CTest.
function(gf_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/sanitizer/leak_suppressions.cpp)
  target_link_libraries(${name} PRIVATE gf_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "GYMFLOOR_CONTENT=${PROJECT_SOURCE_DIR}/content")
endfunction()
