# The game's two web programs: spinblade.html for the browser (content and
# font packed into spinblade.data, the settings store in the browser's
# IndexedDB) and spinblade_node.js for headless runs under node.
# The first font the game looks for that this machine has (see engine/ui/Font.cpp).
set(SB_FONT /usr/share/fonts/opentype/inter/Inter-Bold.otf)
if(NOT EXISTS ${SB_FONT})
  set(SB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
endif()
# The page ships the font cut to the characters the game draws (its atlas holds
# U+0020 to U+00FF), at the path the game looks for it.
find_program(SB_PYFTSUBSET pyftsubset)
if(NOT SB_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset (Debian's fonttools) is missing: run scripts/setup-web.sh")
endif()
get_filename_component(SB_FONT_NAME ${SB_FONT} NAME)
set(SB_WEB_FONT ${CMAKE_CURRENT_BINARY_DIR}/font/${SB_FONT_NAME})
add_custom_command(OUTPUT ${SB_WEB_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/font
  COMMAND ${SB_PYFTSUBSET} ${SB_FONT} --unicodes=U+0020-00FF --output-file=${SB_WEB_FONT}
  DEPENDS ${SB_FONT} VERBATIM)
add_custom_target(spinblade_web_font DEPENDS ${SB_WEB_FONT})
set_target_properties(spinblade PROPERTIES SUFFIX ".html")
target_compile_definitions(spinblade PRIVATE SPINBLADE_CONTENT_DIR="/content")
target_link_options(spinblade PRIVATE
  -sMINIFY_HTML=0 # 3.1.6 crashes minifying the page at -O2
  -sINITIAL_MEMORY=64MB -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall
  "SHELL:--shell-file ${SB_WEB_DIR}/shell.html"
  "SHELL:--pre-js ${SB_WEB_DIR}/store.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${SB_WEB_FONT}@${SB_FONT}")
add_dependencies(spinblade spinblade_web_font)
set_property(TARGET spinblade APPEND PROPERTY LINK_DEPENDS ${SB_WEB_DIR}/shell.html ${SB_WEB_DIR}/store.js ${SB_WEB_FONT}
  ${SB_WEB_DIR}/sw.js ${SB_WEB_DIR}/manifest.webmanifest ${SB_WEB_DIR}/icon.svg)
add_custom_command(TARGET spinblade POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DDIR=$<TARGET_FILE_DIR:spinblade> -DWEB=${SB_WEB_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/WebPublish.cmake
  VERBATIM)

add_executable(spinblade_node ${APP_SOURCES})
target_include_directories(spinblade_node PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(spinblade_node PRIVATE spinblade_game spinblade_engine)
target_compile_definitions(spinblade_node PRIVATE SPINBLADE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
target_link_options(spinblade_node PRIVATE ${SB_NODE_LINK_OPTIONS})
# Content changes repack the data file.
file(GLOB_RECURSE SB_CONTENT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET spinblade APPEND PROPERTY LINK_DEPENDS ${SB_CONTENT_FILES})
