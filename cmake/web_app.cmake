# The browser game: kelvo.js, kelvo.wasm and kelvo.data (the design data, the baked assets and
# the fonts, in the page's file system under /game). scripts/build-web.sh names them by their
# contents and adds the page, the manifest and the service worker.
if(NOT IS_DIRECTORY "${KELVO_WEB_ASSETS}")
  message(FATAL_ERROR "KELVO_WEB_ASSETS must name a desktop build's assets folder")
endif()
set(web_files ${PROJECT_BINARY_DIR}/web-files)

# The design data as the desktop has it, but the backend and the legal pages are the page's own
# origin: kelvo-server serves the game beside its API.
file(REMOVE_RECURSE ${web_files}/data)
file(COPY ${PROJECT_SOURCE_DIR}/data DESTINATION ${web_files})
file(READ ${PROJECT_SOURCE_DIR}/data/settings.json web_settings)
string(JSON web_settings SET "${web_settings}" apiBaseUrl "\"\"")
string(JSON web_settings SET "${web_settings}" privacyPolicyUrl "\"/privacy\"")
string(JSON web_settings SET "${web_settings}" termsOfServiceUrl "\"/terms\"")
file(WRITE ${web_files}/data/settings.json "${web_settings}\n")
file(WRITE ${web_files}/kelvo-resources.json "{\"data\": \"/game/data\", \"assets\": \"/game/assets\"}\n")

# The letters and symbol fonts, found by fontconfig here as the desktop game finds them. The
# colour emoji font is left out: the tiles' pictures are baked into the atlas, and the font
# alone is larger than the page's whole budget.
file(MAKE_DIRECTORY ${web_files}/fonts)
find_program(KELVO_FC_MATCH fc-match REQUIRED)
foreach(family "Quicksand:bold" "Noto Sans Symbols2" "Noto Sans Math")
  execute_process(COMMAND ${KELVO_FC_MATCH} -f "%{family[0]}|%{file}" "${family}"
                  OUTPUT_VARIABLE match ERROR_QUIET)
  string(REGEX REPLACE ":.*" "" wanted "${family}")
  if(match MATCHES "^${wanted}\\|(.+)$")
    configure_file(${CMAKE_MATCH_1} ${web_files}/fonts/${wanted}.ttf COPYONLY)
  else()
    message(WARNING "font ${family} is not installed: the browser game goes without it")
  endif()
endforeach()

# The folders too: a file taken away changes its folder only.
file(GLOB_RECURSE web_asset_files LIST_DIRECTORIES true CONFIGURE_DEPENDS ${KELVO_WEB_ASSETS}/*)
list(APPEND web_asset_files ${KELVO_WEB_ASSETS})
add_executable(kelvo app/web_main.cpp app/web_probe.cpp)
target_compile_options(kelvo PRIVATE ${KELVO_WARNINGS})
target_link_libraries(kelvo PRIVATE kelvo_game)
set_target_properties(kelvo PROPERTIES SUFFIX ".js")
# What SDL's browser code calls from JavaScript (the toolchain's own SDL port adds the same); in a
# file, as the names' "$" would not survive the shell.
file(WRITE ${web_files}/sdl_js_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(web_pre ${PROJECT_SOURCE_DIR}/src/platform/hosts/web/web_pre.js)
target_link_options(kelvo PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=48MB -sFETCH=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_files}/sdl_js_functions.json
  --pre-js ${web_pre}
  "SHELL:--preload-file ${web_files}/data@/game/data"
  "SHELL:--preload-file ${KELVO_WEB_ASSETS}@/game/assets"
  "SHELL:--preload-file ${web_files}/fonts@/game/fonts"
  "SHELL:--preload-file ${web_files}/kelvo-resources.json@/game/kelvo-resources.json")
set_property(TARGET kelvo APPEND PROPERTY LINK_DEPENDS ${web_pre} ${web_asset_files})
