# The web build (Emscripten, WebAssembly + WebGL 2): the same layers as the native build, with
# the libraries from the prefix that tools/web/deps.sh builds from Debian's sources
# (SALVO_WEB_PREFIX). Only the program `salvo` is built; tests and tools stay native.
if(NOT SALVO_WEB_PREFIX OR NOT EXISTS "${SALVO_WEB_PREFIX}/include")
  message(FATAL_ERROR "SALVO_WEB_PREFIX must name the prefix tools/web/deps.sh built (./run web does this)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${SALVO_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SALVO_WEB_PREFIX}")

# The page is downloaded on every first visit: optimised for size (the picture's drawing, not the
# game's own work, is what limits a phone's frame rate).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# The interface font with the scripts the game writes in (Latin, Greek, punctuation, arrows,
# mathematical signs and symbols such as stars), at the path the game opens: a third of the font's
# download. Made with Debian's fonttools.
set(SALVO_WEB_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(SALVO_WEB_FONT "${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf")
find_program(SALVO_PYFTSUBSET pyftsubset REQUIRED)
add_custom_command(OUTPUT "${SALVO_WEB_FONT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
  COMMAND "${SALVO_PYFTSUBSET}" "${SALVO_WEB_FONT_SOURCE}" --output-file=${SALVO_WEB_FONT} --layout-features=*
          "--unicodes=U+0000-017F,U+0370-03FF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-22FF,U+25A0-26FF,U+FFFD"
  DEPENDS "${SALVO_WEB_FONT_SOURCE}"
  VERBATIM)
add_custom_target(salvo_web_font DEPENDS "${SALVO_WEB_FONT}")

# content/ for the data file, smaller for the download (tools/web/pack-content.py: JSON without
# its layout, sounds at 32 kHz with sox); the scenes of the levels after the first go to
# SALVO_WEB_LATER instead, fetched by the page when a level opens. Run on every build, it relinks
# the page when content changed.
set(SALVO_WEB_CONTENT "${CMAKE_BINARY_DIR}/content")
set(SALVO_WEB_LATER "${CMAKE_BINARY_DIR}/later")
add_custom_target(salvo_web_content
  COMMAND python3 "${PROJECT_SOURCE_DIR}/tools/web/pack-content.py" --src "${PROJECT_SOURCE_DIR}/content"
          --out "${SALVO_WEB_CONTENT}" --later "${SALVO_WEB_LATER}" --stamp "${CMAKE_BINARY_DIR}/content.stamp"
  BYPRODUCTS "${CMAKE_BINARY_DIR}/content.stamp"
  VERBATIM)

# Clang sees warnings GCC does not; in the page's build they are shown, not fatal.
list(REMOVE_ITEM SALVO_WARNINGS -Werror)
# A throw must unwind to its catch as natively (bad input gets an error, never an abort).
add_compile_options(-fexceptions)
# The coroutine names come from <experimental/coroutine> (engine/platform/Compat.h); EM_ASM code
# names JavaScript values with `$`.
list(APPEND SALVO_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)

# The prefix's package files by name: Emscripten's own sysroot carries an SDL2 package file that
# would pull its SDL port from the internet.
foreach(pkg SDL2 SDL2_mixer SDL2_ttf fmt spdlog muparser)
  set(${pkg}_DIR "${SALVO_WEB_PREFIX}/lib/cmake/${pkg}" CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(muparser REQUIRED CONFIG)
# The static libraries' targets under the names the native build links.
foreach(lib SDL2 SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# Header-only libraries (copied from Debian's packages into the prefix), and no thread library:
# the page runs on the browser's main thread.
foreach(t nlohmann_json::nlohmann_json CLI11::CLI11 glm::glm Threads::Threads PkgConfig::GLES)
  if(NOT TARGET ${t})  # spdlog's package file asks for Threads itself
    add_library(${t} INTERFACE IMPORTED)
  endif()
endforeach()
foreach(t nlohmann_json::nlohmann_json CLI11::CLI11 glm::glm)
  target_include_directories(${t} SYSTEM INTERFACE "${SALVO_WEB_PREFIX}/include")
endforeach()

add_library(PkgConfig::BT INTERFACE IMPORTED)
target_include_directories(PkgConfig::BT SYSTEM INTERFACE "${SALVO_WEB_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BT INTERFACE "${SALVO_WEB_PREFIX}/lib/libBulletDynamics.a"
  "${SALVO_WEB_PREFIX}/lib/libBulletCollision.a" "${SALVO_WEB_PREFIX}/lib/libLinearMath.a")

# Debian's libstb is a native library: the web build compiles the implementations itself.
add_library(salvo_web_stb STATIC "${PROJECT_SOURCE_DIR}/engine/platform/StbImplementations.cpp")
target_include_directories(salvo_web_stb SYSTEM PUBLIC "${SALVO_WEB_PREFIX}/include/stb")
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE salvo_web_stb)

# salvo_web_program(target): the page (target.html with .js, .wasm and .data) around a program,
# published into build-web/site.
function(salvo_web_program target)
  set(web "${PROJECT_SOURCE_DIR}/tools/web")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  # `$` would be eaten by a shell on the way: the library list goes through a response file.
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/web-link.rsp"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
  target_link_options(${target} PRIVATE
    "@${CMAKE_CURRENT_BINARY_DIR}/web-link.rsp"
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
    -lidbfs.js
    "--shell-file=${web}/shell.html"
    "--pre-js=${web}/pre.js"
    # content/ beside the program, where the game looks for it (the page's program is /this.program)
    "--preload-file=${SALVO_WEB_CONTENT}@/content"
    "--preload-file=${SALVO_WEB_FONT}@${SALVO_WEB_FONT_SOURCE}"
    "--exclude-file=*.blend")
  add_dependencies(${target} salvo_web_font salvo_web_content)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${SALVO_WEB_FONT}" "${CMAKE_BINARY_DIR}/content.stamp" "${web}/shell.html" "${web}/pre.js" "${web}/sw.js"
    "${web}/publish.py" "${web}/icon-192.png" "${web}/icon-512.png")
  # The page's own files, and only those, under content-hashed names: what tools/web/serve.py serves.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 "${web}/publish.py" --app "$<TARGET_FILE_DIR:${target}>" --web "${web}"
            --later "${SALVO_WEB_LATER}" --out "${CMAKE_BINARY_DIR}/site"
    VERBATIM)
endfunction()
