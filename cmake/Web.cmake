# The browser build (Emscripten, scripts/web.sh): the same engine and game linked into
# locura.html/.js/.wasm, the built content as a preloaded package. The libraries come from the
# prefix scripts/web-deps.sh fills (LOCURA_WEB_PREFIX); OpenAL and GL ES are Emscripten's own.
if(NOT LOCURA_WEB_PREFIX OR NOT EXISTS ${LOCURA_WEB_PREFIX}/lib/pkgconfig)
  message(FATAL_ERROR "LOCURA_WEB_PREFIX must name the folder scripts/web-deps.sh built")
endif()
if(NOT LOCURA_WEB_CONTENT OR NOT EXISTS ${LOCURA_WEB_CONTENT}/scenes)
  message(FATAL_ERROR "LOCURA_WEB_CONTENT must name a built content folder (scripts/web.sh packs build/content into build-web/content)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${LOCURA_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${LOCURA_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The code throws and catches (JSON, scene data): exceptions on, in the compiler and the linker.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten 3.1.6's libc++ has coroutines only as the experimental ones and no floating-point
# to_chars / from_chars: web/compat/ fills both in.
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)

# Header-only libraries, copied into the prefix from their Debian packages.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${LOCURA_WEB_PREFIX}/include)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${LOCURA_WEB_PREFIX}/include)
# Debian ships tinygltf's implementation as a shared library; here it is compiled once.
set(tinygltf_source ${CMAKE_BINARY_DIR}/tinygltf_implementation.cpp)
file(WRITE ${tinygltf_source} "#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
add_library(locura_tinygltf STATIC ${tinygltf_source})
target_include_directories(locura_tinygltf SYSTEM PUBLIC ${LOCURA_WEB_PREFIX}/include)
# tinygltf asks for <stb_image.h>; the render module compiles stb_image itself.
target_include_directories(locura_tinygltf SYSTEM PRIVATE ${LOCURA_WEB_PREFIX}/include/stb)
add_library(TinyGLTF::TinyGLTF ALIAS locura_tinygltf)

# Without Debian's Recast/Detour source the web build leaves navigation out (see web-deps.sh).
if(NOT EXISTS ${LOCURA_WEB_PREFIX}/include/recastnavigation/Recast.h)
  set(LOCURA_NAVIGATION OFF)
  message(STATUS "Recast/Detour not in ${LOCURA_WEB_PREFIX}: this build has no navigation")
endif()

# The interface's default font (fonts-dejavu-core), at the path the game looks for it.
set(LOCURA_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# The page: the game, its content and the font, storage in IndexedDB, WebGL 2, Web Audio.
function(locura_web_executable target)
  # Emscripten writes the .js and .wasm; the page is ours, copied beside them (Debian's
  # emcc 3.1.6 fails in its own HTML minifier when it writes the page itself).
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/locura.html ${CMAKE_BINARY_DIR}/locura.html)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
    -sEXPORTED_RUNTIME_METHODS=[FS]
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${LOCURA_WEB_CONTENT}@/content"
    "SHELL:--preload-file ${LOCURA_WEB_FONT}@${LOCURA_WEB_FONT}")
  target_compile_definitions(${target} PRIVATE LOCURA_DEFAULT_CONTENT="/content")
  # The content package is made at link time: scripts/web.sh links again after every build.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/web/locura.html ${PROJECT_SOURCE_DIR}/web/pre.js)
endfunction()
