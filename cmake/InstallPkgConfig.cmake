# Runs at install time: writes the pkg-config files with the prefix being installed to.
# KORVANE_PC_TEMPLATES and KORVANE_PC_DESTINATION (relative to the prefix) come from Install.cmake.
set(KORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(template ${KORVANE_PC_TEMPLATES})
  get_filename_component(name "${template}" NAME_WLE)
  get_filename_component(dir "${template}" DIRECTORY)
  configure_file("${template}" "${dir}/installed/${name}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KORVANE_PC_DESTINATION}" TYPE FILE
    FILES "${dir}/installed/${name}")
endforeach()
