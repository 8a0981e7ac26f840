# How a tool is set up: our warnings on its own code, its libraries, and, for a tool that runs
# the game, the baked assets built before it.
#   kelvo_tool_library(NAME SOURCES ... LIBS ...)   a library the tool and the tests link
#   kelvo_tool(NAME [RUNS_GAME] SOURCES ... LIBS ...)
function(kelvo_tool_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KELVO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
endfunction()

function(kelvo_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUNS_GAME" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE ${KELVO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  if(arg_RUNS_GAME AND TARGET kelvo_assets)
    add_dependencies(${name} kelvo_assets)
  endif()
endfunction()
