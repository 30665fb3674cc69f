# Debian's mingw-w64 cross compiler for 32-bit Windows, in the Linux build: the Wine mode's
# helper (tools/wine_helper) and the Windows stand-ins of its tests (tests/wine).
find_program(TOVRIN_MINGW_CXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++
             DOC "C++ cross compiler for 32-bit Windows (Debian g++-mingw-w64-i686-posix)")

# tovrin_mingw_build(OUTPUT file SOURCES a.cpp ... [FLAGS ...]): one Windows program or
# library from C++ sources, linked statically so it needs no MinGW library beside it.
# Not sanitized: the sanitizers are for our Linux code.
function(tovrin_mingw_build)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES;FLAGS" ${ARGN})
  get_filename_component(folder ${ARG_OUTPUT} DIRECTORY)
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${TOVRIN_MINGW_CXX} -std=c++20 -O2 -s -Wall -Wextra -Werror -static
            -I${PROJECT_SOURCE_DIR} ${ARG_FLAGS} ${ARG_SOURCES} -o ${ARG_OUTPUT}
    DEPENDS ${ARG_SOURCES}
    COMMENT "Building ${ARG_OUTPUT} for 32-bit Windows"
    VERBATIM)
endfunction()
