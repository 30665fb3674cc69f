# The player's archive, Tovrin-<version>-win32.zip in the build folder: Tovrin.exe, an
# empty config-jeux\ and LISEZMOI.txt, at the archive's top, since they are unpacked
# straight into the emulator's folder beside its plugins\.
set(stage ${CMAKE_CURRENT_BINARY_DIR}/win32-zip)
set(TOVRIN_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Tovrin-${PROJECT_VERSION}-win32.zip
    CACHE INTERNAL "The player's archive")
set(TOVRIN_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/win32/LISEZMOI.txt ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.lf
               @ONLY)
add_custom_command(OUTPUT ${TOVRIN_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/config-jeux
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tovrin> ${stage}/Tovrin.exe
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.lf
          -DOUT=${stage}/LISEZMOI.txt -P ${CMAKE_CURRENT_SOURCE_DIR}/win32/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
          ${CMAKE_COMMAND} -E tar cf ${TOVRIN_WINDOWS_ZIP} --format=zip
          Tovrin.exe config-jeux LISEZMOI.txt
  DEPENDS Tovrin ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.lf ${CMAKE_CURRENT_SOURCE_DIR}/win32/crlf.cmake
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${TOVRIN_WINDOWS_ZIP})
