# Project-wide compile settings and the small helpers every folder uses.

add_library(gf_options INTERFACE)
target_compile_options(gf_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12's optimiser reports bounds and overlap problems inside libstdc++'s own string and tree code when it
# inlines them (std::string copies, nlohmann-json's maps), where there are none; debug builds, which do not
# inline, keep both warnings, and the sanitizer runs check the real thing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(gf_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds -Wno-restrict>)
endif()
if(GYMFLOOR_WERROR)
  target_compile_options(gf_options INTERFACE -Werror)
endif()
target_include_directories(gf_options INTERFACE ${PROJECT_SOURCE_DIR})
if(EMSCRIPTEN)
  # The browser toolchain: C++ exceptions (the runtime reports errors with them), its experimental
  # coroutine header, and the float conversions its library lacks.
  target_compile_options(gf_options INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
                         "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/runtime/platform/web/charconv_floats.hpp>")
  target_link_options(gf_options INTERFACE -fexceptions)
endif()
target_compile_definitions(gf_options INTERFACE JSON_DIAGNOSTICS=1
                                                GYMFLOOR_VERSION="${PROJECT_VERSION}"
                                                GYMFLOOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# gf_library(NAME DIRS dir... [DEPS target...]): a static library from every .cpp in the folders.
function(gf_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC gf_options ${ARG_DEPS})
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
