# `cpack -G DEB` in a build tree gives one Debian package with the libraries, the command, the
# headers, the CMake and pkg-config files and the documentation, installed under /usr. Its
# dependencies on the Debian library packages come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Two shared libraries and a command: tessaly converts CMSIS-SVD files into an intermediate XML, korvane merges and compiles it into the peripheral, menu, P, M and PH files of an on-chip debugger.")
set(CPACK_PACKAGE_CONTACT "korvane developers <korvane@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The pkg-config files take the prefix the install step runs with: /usr, not the staging tree.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
