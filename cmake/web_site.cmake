# The browser build's site: gymfloor.js and .wasm, the content and font packed into gymfloor.data, and
# the page from web/ (finished by web/finish_site.mjs), all in GYMFLOOR_WEB_SITE (build/web from `make web`).
set(GYMFLOOR_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder of the built web site")
set(GYMFLOOR_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "Font packed for the page, read at the path the desktop build uses")
if(NOT EXISTS "${GYMFLOOR_WEB_FONT}")
  message(FATAL_ERROR "${GYMFLOOR_WEB_FONT} missing: run scripts/install-deps (fonts-dejavu-core)")
endif()

add_executable(gymfloor ${PROJECT_SOURCE_DIR}/app/web/browser_main.cpp)
target_link_libraries(gymfloor PRIVATE gf_app)
set_target_properties(gymfloor PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GYMFLOOR_WEB_SITE}")

set(web_page_dir "${PROJECT_SOURCE_DIR}/web")
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
target_link_options(gymfloor PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  "SHELL:--pre-js ${web_page_dir}/audio_output.js"
  "SHELL:--pre-js ${web_page_dir}/save_storage.js"
  "-sEXPORTED_FUNCTIONS=['_main','_gf_command','_gf_frame_work_ms','_gf_frames','_gf_locate','_gf_position','_gf_save_refused','_gf_save_accepted','_gf_replay_file','_gf_render_stats']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS']"
  # SDL's audio resumes the page's audio context on the first touch, click or key with these.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_page_dir}/library_functions.json"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${GYMFLOOR_WEB_FONT}@${GYMFLOOR_WEB_FONT}")
set_property(TARGET gymfloor APPEND PROPERTY LINK_DEPENDS ${web_page_dir}/save_storage.js ${web_page_dir}/audio_output.js
             ${web_content})

# The page, stamped with the build, with its icons, manifest, service worker and precompressed copies.
find_program(GYMFLOOR_NODE node REQUIRED)
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page_dir}/*.html ${web_page_dir}/*.css ${web_page_dir}/page.js
     ${web_page_dir}/sw.js ${web_page_dir}/finish_site.mjs)
add_custom_command(TARGET gymfloor POST_BUILD
                   COMMAND ${GYMFLOOR_NODE} ${web_page_dir}/finish_site.mjs ${web_page_dir} ${GYMFLOOR_WEB_SITE}
                   VERBATIM)
# A change to the page alone relinks nothing, so it is a dependency of the link.
set_property(TARGET gymfloor APPEND PROPERTY LINK_DEPENDS ${web_page_files})
