# The web build (emcmake): WebGL2 through emscripten's html5 API, Bullet and
# FreeType built from the Debian sources that scripts/setup-web.sh fetches, and the header-only
# libraries from the host's /usr/include through a folder of links (the whole
# of /usr/include would shadow emscripten's own libc).
set(SB_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(SB_BULLET_SOURCE ${PROJECT_SOURCE_DIR}/.deps/bullet/src CACHE PATH "Bullet's source (scripts/setup-web.sh fetches it)")
if(NOT EXISTS ${SB_BULLET_SOURCE}/BulletDynamics)
  message(FATAL_ERROR "No Bullet source in ${SB_BULLET_SOURCE}: run scripts/setup-web.sh")
endif()

set(SB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${SB_HOST_HEADERS})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup-web.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${SB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

# -fexceptions: without it em++ aborts on the JSON parser's errors instead of catching them.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM ${SB_WEB_DIR}/include)
include_directories(SYSTEM ${SB_HOST_HEADERS} ${SB_HOST_HEADERS}/stb)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)

file(GLOB_RECURSE SB_BULLET_SOURCES ${SB_BULLET_SOURCE}/BulletCollision/*.cpp ${SB_BULLET_SOURCE}/BulletDynamics/*.cpp
     ${SB_BULLET_SOURCE}/LinearMath/*.cpp)
add_library(sb_bullet STATIC ${SB_BULLET_SOURCES})
target_include_directories(sb_bullet SYSTEM PUBLIC ${SB_BULLET_SOURCE})
target_compile_options(sb_bullet PRIVATE -w)

add_library(sb_stb STATIC ${SB_WEB_DIR}/StbImplementation.cpp)

# FreeType from Debian's source too, without the optional compressed-font and
# shaping libraries.
set(SB_FREETYPE_SOURCE ${PROJECT_SOURCE_DIR}/.deps/freetype CACHE PATH "FreeType's source (scripts/setup-web.sh fetches it)")
if(NOT EXISTS ${SB_FREETYPE_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No FreeType source in ${SB_FREETYPE_SOURCE}: run scripts/setup-web.sh")
endif()
foreach(lib ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${lib} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${SB_FREETYPE_SOURCE} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL SYSTEM)

# emcc's JavaScript passes at link time load acorn from Debian's node module
# folder, which a node not built by Debian does not search: the link sets it.
set(SB_NODE_MODULES /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  string(APPEND SB_NODE_MODULES ":$ENV{NODE_PATH}")
endif()
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${SB_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${SB_NODE_MODULES})

# Runs wasm programs under node for CTest (node 20's own fetch breaks the loader).
find_program(SB_NODE node REQUIRED)
set(SB_NODE_RUN ${SB_NODE} --no-experimental-fetch)

# Node-only programs see the real file system and the caller's environment.
set(SB_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 "SHELL:--pre-js ${SB_WEB_DIR}/node-env.js")
