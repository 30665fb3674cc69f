# Tovrin.exe: the artwork as resources (each ":/art/<name>.png" the windows name is the
# RCDATA resource ART_<NAME>, and ART_<NAME>_2X twice as large), the program's icon in
# the sizes Windows asks for, and the manifest that declares the screen's resolution
# handled, the version 6 common controls and no elevation.
enable_language(RC)
find_program(TOVRIN_CONVERT convert REQUIRED)
set(icon_sizes 16 24 32 48 256)
set(icon_pngs)
foreach(size ${icon_sizes})
  add_custom_command(OUTPUT ${art}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art}
    COMMAND ${TOVRIN_RSVG_CONVERT} --width ${size} --height ${size}
            --output ${art}/icon-${size}.png ${CMAKE_CURRENT_SOURCE_DIR}/art/icon.svg
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/icon.svg VERBATIM)
  list(APPEND icon_pngs ${art}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${art}/tovrin.ico
  COMMAND ${TOVRIN_CONVERT} ${icon_pngs} ${art}/tovrin.ico
  DEPENDS ${icon_pngs} VERBATIM)

# What the main window shows at start is also there as its pixels (ART_<NAME>_PIXELS, a
# PAM picture with its alpha), so that a start decodes no picture: the system's codecs
# cost more than the window. The other windows' art is decoded when they first open.
set(TOVRIN_ART_AS_PIXELS main_background edit_background default_preview icon pointer)
set(TOVRIN_ART_RESOURCES "")
set(TOVRIN_ART_PIXELS)
foreach(svg ${TOVRIN_ART_SOURCES})
  get_filename_component(name ${svg} NAME_WE)
  string(TOUPPER "${name}" upper)
  string(APPEND TOVRIN_ART_RESOURCES "ART_${upper} RCDATA \"${art}/${name}.png\"\n"
                                     "ART_${upper}_2X RCDATA \"${art}/${name}@2x.png\"\n")
  if(name IN_LIST TOVRIN_ART_AS_PIXELS)
    add_custom_command(OUTPUT ${art}/${name}.pam
      COMMAND ${TOVRIN_CONVERT} ${art}/${name}.png -alpha on -depth 8 PAM:${art}/${name}.pam
      DEPENDS ${art}/${name}.png VERBATIM)
    list(APPEND TOVRIN_ART_PIXELS ${art}/${name}.pam)
    string(APPEND TOVRIN_ART_RESOURCES "ART_${upper}_PIXELS RCDATA \"${art}/${name}.pam\"\n")
  endif()
endforeach()
set(TOVRIN_ICON_FILE ${art}/tovrin.ico)
set(TOVRIN_MANIFEST_FILE ${CMAKE_CURRENT_SOURCE_DIR}/tovrin.manifest)
configure_file(win32.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tovrin.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tovrin.rc PROPERTIES
  OBJECT_DEPENDS "${TOVRIN_ART};${TOVRIN_ART_PIXELS};${art}/tovrin.ico;${TOVRIN_MANIFEST_FILE}")
# Objects, not a static library: nothing refers to a resource by a symbol, so a library's
# resources would be left out of the programs.
add_library(tovrin_art OBJECT ${CMAKE_CURRENT_BINARY_DIR}/tovrin.rc)

add_library(tovrin_forms STATIC forms.cpp)
target_include_directories(tovrin_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tovrin_forms PUBLIC tovrin_main_window tovrin_setup_wizard
                      tovrin_add_game tovrin_video_config tovrin_ui)

add_executable(Tovrin WIN32 main_win32.cpp)
target_link_libraries(Tovrin PRIVATE tovrin_art tovrin_forms tovrin_ui tovrin_platform)
# A release carries no debugging symbols: the player's download stays small.
target_link_options(Tovrin PRIVATE -municode $<$<CONFIG:Release>:-s>)
