# Assets baked at build time: the tile atlas from data/icons.json and the system's colour
# emoji font, and the synthesised sound clips. Both land in ${PROJECT_BINARY_DIR}/assets,
# the folder the game reads them from. The tools are defined under tools/, which is added
# after this file; target names in COMMAND and DEPENDS are resolved when the build is
# generated, so the order does not matter.

set(KELVO_ASSET_OUTPUT_DIR ${PROJECT_BINARY_DIR}/assets)
# The font is found through fontconfig, like the game's own fonts.
find_program(KELVO_FC_MATCH fc-match)
set(emoji_font "")
if(KELVO_FC_MATCH)
  execute_process(COMMAND ${KELVO_FC_MATCH} -f "%{family}|%{file}" "Noto Color Emoji"
                  OUTPUT_VARIABLE emoji_match ERROR_QUIET)
  if(emoji_match MATCHES "^Noto Color Emoji[^|]*\\|(.+)$")
    set(emoji_font ${CMAKE_MATCH_1})
  endif()
endif()
set(KELVO_EMOJI_FONT "${emoji_font}"
    CACHE FILEPATH "Colour emoji font the tile atlas is baked from (fonts-noto-color-emoji)")
if(NOT EXISTS "${KELVO_EMOJI_FONT}")
  message(FATAL_ERROR "The tile pictures need the font Noto Color Emoji: run scripts/setup.sh "
                      "(packages fonts-noto-color-emoji, fontconfig) or set KELVO_EMOJI_FONT.")
endif()

add_custom_command(
  OUTPUT ${KELVO_ASSET_OUTPUT_DIR}/tiles.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVO_ASSET_OUTPUT_DIR}
  COMMAND $<TARGET_FILE:kelvo-bake-atlas> ${PROJECT_SOURCE_DIR}/data/icons.json
          ${KELVO_EMOJI_FONT} ${KELVO_ASSET_OUTPUT_DIR}/tiles.png
  DEPENDS kelvo-bake-atlas ${PROJECT_SOURCE_DIR}/data/icons.json ${KELVO_EMOJI_FONT}
  COMMENT "Baking the tile atlas assets/tiles.png"
  VERBATIM)

set(KELVO_SOUND_NAMES tile button win lost deactivate deactivate2 star)
set(KELVO_SOUND_FILES ${KELVO_ASSET_OUTPUT_DIR}/sounds/music.ogg)
foreach(name ${KELVO_SOUND_NAMES})
  list(APPEND KELVO_SOUND_FILES ${KELVO_ASSET_OUTPUT_DIR}/sounds/${name}.wav)
endforeach()

add_custom_command(
  OUTPUT ${KELVO_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVO_ASSET_OUTPUT_DIR}/sounds
  COMMAND $<TARGET_FILE:kelvo-synth-sounds> ${KELVO_ASSET_OUTPUT_DIR}/sounds
  DEPENDS kelvo-synth-sounds
  COMMENT "Synthesising the sound clips in assets/sounds"
  VERBATIM)

add_custom_target(kelvo_assets ALL
  DEPENDS ${KELVO_ASSET_OUTPUT_DIR}/tiles.png ${KELVO_SOUND_FILES})

# The tutorial's clips, recorded from the game by the bot (tools/record-clips), one set per
# theme. A target of their own: the recorder is the game, and the game needs the assets above
# first. They are recorded again only when what they show may change: the recorder and the bot,
# the game's sources apart from the menus, the menu components of the won panel the last clip
# ends on, the design data and the atlas. A change elsewhere relinks the recorder without
# recording again; the test assets.clips_current records afresh and compares, so an input
# missing here shows.
set(KELVO_CLIP_FILES)
foreach(theme Red Orange Green Blue Yellow Purple Dark)
  foreach(page 1 2 3 4)
    list(APPEND KELVO_CLIP_FILES ${KELVO_ASSET_OUTPUT_DIR}/clips/${theme}/tutorial_${page}.webp)
  endforeach()
endforeach()
file(GLOB_RECURSE kelvo_clip_inputs CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/tools/kelvo-bot/*.cpp ${PROJECT_SOURCE_DIR}/tools/kelvo-bot/*.h
  ${PROJECT_SOURCE_DIR}/tools/record-clips/*.cpp
  ${PROJECT_SOURCE_DIR}/data/panels/*.json)
list(FILTER kelvo_clip_inputs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/(menus/|app/main.cpp)")
foreach(name panel_stack_entry fade_in_script popup_script)
  list(APPEND kelvo_clip_inputs ${PROJECT_SOURCE_DIR}/src/menus/${name}.cpp
       ${PROJECT_SOURCE_DIR}/src/menus/${name}.h)
endforeach()
file(GLOB kelvo_clip_data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.json)
add_custom_command(
  OUTPUT ${KELVO_CLIP_FILES}
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software
          SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:kelvo-record-clips> ${KELVO_ASSET_OUTPUT_DIR}/clips
  DEPENDS ${kelvo_clip_inputs} ${kelvo_clip_data} ${PROJECT_SOURCE_DIR}/data/levels/level_001.json
          ${KELVO_ASSET_OUTPUT_DIR}/tiles.png
  COMMENT "Recording the tutorial's clips in assets/clips"
  VERBATIM)
add_custom_target(kelvo_clips ALL DEPENDS ${KELVO_CLIP_FILES})
