# The browser build's libraries: static Emscripten builds from scripts/web-deps.sh under
# KELVO_WEB_PREFIX. They stand in for the desktop's pkg-config targets under the same names, so
# src/ links them unchanged; the desktop-only services (curl, libsecret, libnotify, fontconfig,
# sockets, systemd) have browser counterparts in src/platform/hosts/web instead.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "KELVO_WEB needs the Emscripten toolchain: run scripts/build-web.sh")
endif()
set(KELVO_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps.sh put the browser libraries")
if(NOT EXISTS "${KELVO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${KELVO_WEB_PREFIX}': run scripts/web-deps.sh")
endif()
set(KELVO_WEB_ASSETS "" CACHE PATH "The baked assets folder of a desktop build (tiles, sounds, clips)")
set(KELVO_SERVER OFF)
set(KELVO_BENCH OFF)
set(KELVO_TESTS OFF)

function(kelvo_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${KELVO_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KELVO_WEB_PREFIX}/include;${KELVO_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# Order matters for static libraries: users before what they use.
kelvo_web_library(PkgConfig::SDL2 SDL2_ttf SDL2_image SDL2_mixer freetype png16 z SDL2)
kelvo_web_library(PkgConfig::SODIUM sodium)
kelvo_web_library(PkgConfig::WEBP webpdemux webpmux webp)
foreach(desktop CURL SECRET NOTIFY FONTCONFIG)
  add_library(PkgConfig::${desktop} INTERFACE IMPORTED)
endforeach()

# Debian's JSON library is header-only; the browser build sees only its headers, never the
# rest of /usr/include.
file(COPY /usr/include/nlohmann DESTINATION ${PROJECT_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/web-include)

# C++ exceptions are caught as on the desktop (the JSON reader throws).
add_compile_options(-fexceptions
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/hosts/web/web_std_compat.h")
add_link_options(-fexceptions)
