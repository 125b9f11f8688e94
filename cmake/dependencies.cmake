# The system libraries Gym Floor builds on, all from Debian packages (scripts/install-deps).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web_dependencies.cmake)
  return()
endif()
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# Box2D as scripts/desktop-deps builds it from Debian's source (without the clock reads of its step
# profile) when that build is there; else the system's library, which computes the same steps more slowly.
set(GYMFLOOR_DEPS_PREFIX "${PROJECT_SOURCE_DIR}/build/deps/prefix" CACHE PATH
    "Where scripts/desktop-deps installs the libraries it builds")
if(EXISTS "${GYMFLOOR_DEPS_PREFIX}/.stamp-box2d")
  set(box2d_DIR "${GYMFLOOR_DEPS_PREFIX}/lib/cmake/box2d" CACHE PATH "" FORCE)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                                 "${GYMFLOOR_DEPS_PREFIX}/.stamp-box2d")
  find_package(box2d CONFIG REQUIRED NO_DEFAULT_PATH)
  message(STATUS "Box2D: ${GYMFLOOR_DEPS_PREFIX} (built by scripts/desktop-deps)")
else()
  if(box2d_DIR MATCHES "^${GYMFLOOR_DEPS_PREFIX}")
    unset(box2d_DIR CACHE)  # that build was removed
  endif()
  find_package(box2d CONFIG REQUIRED)
  message(STATUS "Box2D: the system's library, with its step timers (scripts/install-deps builds the faster "
                 "one)")
endif()
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3.10 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS EGL)

# Debian's Recast/Detour ships neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY NAMES ${lib} REQUIRED)
endforeach()
add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_detour INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_Detour_LIBRARY}
                                              ${RECAST_Recast_LIBRARY})

# stb is header-only; Debian puts it under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${STB_INCLUDE_DIR})

find_library(GLESV2_LIBRARY NAMES GLESv2 REQUIRED)

if(GYMFLOOR_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(GYMFLOOR_BENCH)
  find_package(benchmark REQUIRED)
endif()
