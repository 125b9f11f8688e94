# The libraries of the browser build. SDL2, Box2D, SQLite and Recast/Detour are built for wasm from
# Debian source packages by scripts/web-deps into GYMFLOOR_WEB_DEPS; the header-only ones (nlohmann-json,
# glm, stb) are the same Debian headers the desktop build uses, seen through a folder of their own so
# that no host system header leaks into the wasm compile.
set(GYMFLOOR_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix of the wasm libraries built by scripts/web-deps")
if(NOT EXISTS "${GYMFLOOR_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in ${GYMFLOOR_WEB_DEPS}: run scripts/web-deps (make web does)")
endif()

set(web_lib "${GYMFLOOR_WEB_DEPS}/lib")
set(web_include "${GYMFLOOR_WEB_DEPS}/include")

# Nothing starts a thread (real-time waits are polled by the game loop), so the browser build has none.
add_library(Threads::Threads INTERFACE IMPORTED)

function(gf_web_imported name lib)
  add_library(${name} STATIC IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${web_lib}/${lib}")
  target_include_directories(${name} SYSTEM INTERFACE ${web_include} ${ARGN})
endfunction()

gf_web_imported(SDL2::SDL2 libSDL2.a)
gf_web_imported(box2d::box2d libbox2d.a)
gf_web_imported(SQLite::SQLite3 libsqlite3.a)
gf_web_imported(recast_Recast libRecast.a ${web_include}/recastnavigation)
gf_web_imported(recast_Detour libDetour.a ${web_include}/recastnavigation)
gf_web_imported(recast_DetourCrowd libDetourCrowd.a ${web_include}/recastnavigation)
add_library(recast_detour INTERFACE)
target_link_libraries(recast_detour INTERFACE recast_DetourCrowd recast_Detour recast_Recast)

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})

if(NOT EXISTS /usr/include/stb/stb_truetype.h)
  message(FATAL_ERROR "/usr/include/stb missing: run scripts/install-deps")
endif()
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE /usr/include/stb)

# WebGL2 comes with emscripten's GL library, linked by default.
set(GLESV2_LIBRARY "")
