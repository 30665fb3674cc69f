# Compiles each header of the windows and of the window layer alone, with the source root
# as the only include path: none of them may need the toolkit's headers. Nor may one name
# a Qt class, not even declared ahead, which would tie the layer's objects to Qt.
# cmake -DCOMPILER=c++ -DROOT=source-root -P headers_without_toolkit.cmake
file(GLOB headers RELATIVE ${ROOT}
     ${ROOT}/ui/*.h ${ROOT}/main_window/*.h ${ROOT}/setup_wizard/*.h ${ROOT}/add_game/*.h
     ${ROOT}/video_config/*.h)
list(LENGTH headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "no header found under ${ROOT}")
endif()

set(failed "")
foreach(header IN LISTS headers)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I ${ROOT}
            -include ${ROOT}/${header} -x c++ /dev/null
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message("${header}:\n${output}")
    list(APPEND failed ${header})
  endif()
  file(STRINGS ${ROOT}/${header} lines REGEX "(^|[^A-Za-z0-9_])Q[A-Z][A-Za-z]*")
  if(lines)
    list(JOIN lines "\n" shown)
    message("${header} names Qt:\n${shown}")
    list(APPEND failed ${header})
  endif()
endforeach()
if(failed)
  list(REMOVE_DUPLICATES failed)
  list(JOIN failed ", " names)
  message(FATAL_ERROR "these headers need the toolkit or name it: ${names}")
endif()
message("${count} headers compile without the toolkit")
