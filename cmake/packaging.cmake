# Debian packages, made by CPack: `cmake --build build --target package` writes tarnfold_*.deb (the
# game and its level tool) and tarnfold-server_*.deb (the server, its unit and the nginx example)
# into the build folder, one per install component of cmake/install.cmake. Their Depends come from
# dpkg-shlibdeps (dpkg-dev); tests/package checks both with lintian.
# Included after cmake/install.cmake.

set(TARNFOLD_PACKAGE_MAINTAINER "The Tarnfold developers <maintainers@tarnfold.invalid>" CACHE STRING
    "Maintainer named in the Debian packages and their changelog: \"Name <address>\"")
# The Debian revision: the packaging's own version of this upstream version.
set(TARNFOLD_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the packages")

# The copyright file both packages carry, made from the list of third-party parts, and the
# changelog, compressed as Debian's tools would (gzip -9n: no name or time in the header).
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
set(TARNFOLD_COPYRIGHT_FILE ${pkg_dir}/copyright)
add_custom_command(OUTPUT ${TARNFOLD_COPYRIGHT_FILE}
  COMMAND ${Python3_EXECUTABLE} ${TARNFOLD_PACKAGING}/third_party.py copyright ${TARNFOLD_COPYRIGHT_FILE}
  DEPENDS ${TARNFOLD_PACKAGING}/third_party.py ${TARNFOLD_PACKAGING}/third-party.json
  COMMENT "Copyright file from the third-party list" VERBATIM)
configure_file(${TARNFOLD_PACKAGING}/debian/changelog ${pkg_dir}/changelog.Debian @ONLY)
find_program(TARNFOLD_GZIP gzip)
set(TARNFOLD_CHANGELOG_GZ ${pkg_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${TARNFOLD_CHANGELOG_GZ}
  COMMAND ${TARNFOLD_GZIP} -9nkf ${pkg_dir}/changelog.Debian
  DEPENDS ${pkg_dir}/changelog.Debian
  COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(tarnfold_package_docs ALL DEPENDS ${TARNFOLD_COPYRIGHT_FILE} ${TARNFOLD_CHANGELOG_GZ})

set(pkg_components)
if(TARGET tarnfold OR TARGET tarnfold-levels)
  list(APPEND pkg_components game)
  install(FILES ${TARNFOLD_COPYRIGHT_FILE} ${TARNFOLD_CHANGELOG_GZ} DESTINATION ${TARNFOLD_GAME_DOCDIR}
          COMPONENT game)
  # What lintian is told to let pass, each with its reason in the file.
  install(FILES ${TARNFOLD_PACKAGING}/debian/lintian/tarnfold DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          COMPONENT game)
endif()
if(TARGET tarnfold-server)
  list(APPEND pkg_components server)
  install(FILES ${TARNFOLD_COPYRIGHT_FILE} ${TARNFOLD_CHANGELOG_GZ} DESTINATION ${TARNFOLD_SERVER_DOCDIR}
          COMPONENT server)
  install(FILES ${TARNFOLD_PACKAGING}/debian/lintian/tarnfold-server
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnfold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarnfold developers")
set(CPACK_PACKAGE_CONTACT "${TARNFOLD_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Debian ships programs without their symbols; the packages' programs are stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${pkg_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARNFOLD_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARNFOLD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE tarnfold)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tarnfold/tarnfold)
# Depends: the shared libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The manual pages travel compressed, as Debian's policy asks, and the programs without the
# compiler's notes; done in the staging folder, so that `cmake --install` still writes plain pages.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging_finish.cmake)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tarnfold)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
# The game draws its text in DejaVu Sans, which it opens from the system's fonts.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
# Japanese, Chinese and Korean come from Noto Sans CJK; without it those languages show boxes.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_COMPONENT_GAME_DESCRIPTION "sliding-block puzzle game
Slide the blocks along their long side until the key block leaves the board
through the exit. Five difficulties of 50 levels each, every level checked to
have a solution; a level editor with a solver; progress kept across restarts.
Plays with a mouse, the keyboard or on a touch screen.
.
The package also holds tarnfold-levels, which solves, checks, generates and
measures level packs.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tarnfold-server)
set(CPACK_DEBIAN_SERVER_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx, postgresql")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server for the Tarnfold puzzle game
The server keeps the global leaderboard of Tarnfold: it replays every solve a
player sends on the level model and counts only those that solve the level.
It keeps players and solves in SQLite or PostgreSQL and speaks HTTP behind a
front such as nginx (an example configuration is in the documentation).
.
The package holds a systemd unit that runs the server in a sandbox as a user
of its own.")

include(CPack)
