# Records the tutorial's clips into FRESH with RECORDER and requires each of them, byte for byte,
# in BUILT.
file(REMOVE_RECURSE ${FRESH})
execute_process(COMMAND ${RECORDER} ${FRESH} RESULT_VARIABLE recorded)
if(NOT recorded EQUAL 0)
  message(FATAL_ERROR "recording the clips failed (${recorded})")
endif()
file(GLOB_RECURSE fresh RELATIVE ${FRESH} ${FRESH}/*.webp)
if(NOT fresh)
  message(FATAL_ERROR "the recorder wrote no clip into ${FRESH}")
endif()
foreach(clip ${fresh})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH}/${clip} ${BUILT}/${clip}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${clip} as built differs from a fresh recording: "
                        "cmake/assets.cmake misses one of the inputs it was recorded from")
  endif()
endforeach()
