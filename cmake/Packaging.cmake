# `cmake --build <tree> --target deb` writes the Debian packages of the tree into <tree>/deb, as
# Debian's policy has them: libkorvane0 and libtessaly0 (named after the SONAMEs), korvane-dev
# and korvane, each with a -dbgsym package of its separate debug symbols. The libraries go to the
# multiarch folder, which GNUInstallDirs chooses when the tree is configured for the prefix /usr
# (scripts/build.sh does so for the release tree).
set(KORVANE_PACKAGE_MAINTAINER "korvane developers <korvane@example.org>" CACHE STRING
  "Maintainer of the Debian packages: a name and a mail address in <>")

add_custom_target(deb
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/debian/packages.sh
          ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/deb ${PROJECT_VERSION}
          ${PROJECT_VERSION_MAJOR} ${CMAKE_INSTALL_LIBDIR} ${KORVANE_PACKAGE_MAINTAINER}
  COMMENT "Writing the Debian packages into ${PROJECT_BINARY_DIR}/deb"
  VERBATIM USES_TERMINAL)
add_dependencies(deb korvane tessaly korvane-cli)
if(TARGET korvane-man)
  add_dependencies(deb korvane-man)
endif()
