# What `cmake --install` puts into a prefix: both libraries with their headers, the CMake package
# (korvane::korvane, korvane::tessaly), the pkg-config files, the command with its manual page
# and bash completion, the licence and the README. Each file belongs to the component of the
# Debian package that holds it: libkorvane and libtessaly (the run-time libraries), dev (headers,
# linker links, CMake and pkg-config files) and cli (the command and its documents).
include(CMakePackageConfigHelpers)

set(KORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvane)
set(KORVANE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed command finds the libraries beside it from any prefix, and tessaly finds korvane
# in its own directory; both paths are relative, so the prefix can move.
file(RELATIVE_PATH lib_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set_target_properties(korvane-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${lib_from_bin}")
set_target_properties(tessaly PROPERTIES INSTALL_RPATH "$ORIGIN")

foreach(library korvane tessaly)
  install(TARGETS ${library} EXPORT korvaneTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${library} NAMELINK_COMPONENT dev
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/korvane/include/ ${PROJECT_SOURCE_DIR}/tessaly/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
install(TARGETS korvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)

install(EXPORT korvaneTargets NAMESPACE korvane:: FILE korvaneTargets.cmake
  DESTINATION ${KORVANE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/korvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/korvaneConfig.cmake INSTALL_DESTINATION ${KORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/korvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/korvaneConfig.cmake
  ${PROJECT_BINARY_DIR}/package/korvaneConfigVersion.cmake DESTINATION ${KORVANE_CMAKE_DIR}
  COMPONENT dev)

# The pkg-config files name the prefix the files are installed to (`cmake --install --prefix`,
# or the package's /usr), so they are finished at install time; the rest is filled in here.
set(KORVANE_PC_PREFIX "@KORVANE_PC_PREFIX@")
foreach(pc korvane tessaly)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc.in
    @ONLY)
endforeach()
install(CODE "set(KORVANE_PC_TEMPLATES \"${PROJECT_BINARY_DIR}/package/korvane.pc.in;${PROJECT_BINARY_DIR}/package/tessaly.pc.in\")
set(KORVANE_PC_DESTINATION \"${KORVANE_PKGCONFIG_DIR}\")" COMPONENT dev)
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallPkgConfig.cmake COMPONENT dev)

if(TARGET korvane-man)
  install(FILES ${KORVANE_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
  install(FILES ${KORVANE_BASH_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT cli)
# The Debian packages carry the licence in their copyright files instead.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
