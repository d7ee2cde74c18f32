# Install rules: the programs, their content, and what a Linux desktop needs to list the game
# (desktop entry, icons, AppStream metainfo, manual pages).
include(GNUInstallDirs)

set(TARNFOLD_APP_ID io.github.tarnfold.Tarnfold)
set(TARNFOLD_VERSION ${PROJECT_VERSION})
set(TARNFOLD_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# Where things go below the prefix, as the Debian games policy has it: the game's programs in
# games/, its data in share/games/tarnfold; the server, a daemon an administrator starts, in sbin/.
# The server keeps a copy of the level packs of its own, so that it needs nothing of the game.
# Each is a setting, for a system laid out otherwise.
set(TARNFOLD_INSTALL_GAMEDIR games CACHE STRING "Folder of the game's programs, below the prefix")
set(TARNFOLD_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/tarnfold CACHE STRING
    "Folder of the game's content, below the prefix")
set(TARNFOLD_INSTALL_SERVERDIR ${CMAKE_INSTALL_SBINDIR} CACHE STRING "Folder of the game server, below the prefix")
set(TARNFOLD_INSTALL_SERVERDATADIR ${CMAKE_INSTALL_DATADIR}/tarnfold-server CACHE STRING
    "Folder of the game server's level packs, below the prefix")
# The two install components are the two Debian packages (cmake/packaging.cmake): the game with
# its level tool, and the server.
set(TARNFOLD_GAME_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tarnfold)
set(TARNFOLD_SERVER_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tarnfold-server)

# The installed program finds its content relative to itself, so a prefix chosen only at install
# time (cmake --install --prefix P) works; run from the build folder it uses the source tree's.
file(RELATIVE_PATH TARNFOLD_INSTALLED_CONTENT ${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_GAMEDIR}
     ${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_GAMEDATADIR})
if(TARGET tarnfold)
  target_compile_definitions(tarnfold PRIVATE TARNFOLD_BUILD_DIR="$<TARGET_FILE_DIR:tarnfold>"
                             TARNFOLD_INSTALLED_CONTENT="${TARNFOLD_INSTALLED_CONTENT}")
endif()

if(TARGET tarnfold-levels)
  install(TARGETS tarnfold-levels RUNTIME DESTINATION ${TARNFOLD_INSTALL_GAMEDIR} COMPONENT game)
endif()

if(TARGET tarnfold-server)
  # Its default packs, found the way the game finds its content: the source tree's from the build
  # folder, else the installed ones, by their path relative to the program's folder.
  file(RELATIVE_PATH TARNFOLD_INSTALLED_PACKS ${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_SERVERDIR}
       ${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_SERVERDATADIR}/tarnfold)
  target_compile_definitions(tarnfold-server PRIVATE TARNFOLD_BUILD_DIR="$<TARGET_FILE_DIR:tarnfold-server>"
                             TARNFOLD_INSTALLED_PACKS="${TARNFOLD_INSTALLED_PACKS}")
  install(TARGETS tarnfold-server RUNTIME DESTINATION ${TARNFOLD_INSTALL_SERVERDIR} COMPONENT server)
  # The packs whose levels count on the global board.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/tarnfold/ DESTINATION ${TARNFOLD_INSTALL_SERVERDATADIR}/tarnfold
          COMPONENT server)
  # Where the system keeps its units when the prefix is the system's own (/usr): Debian before
  # its /usr merge keeps them in /lib/systemd/system; any other prefix keeps them below itself.
  pkg_get_variable(TARNFOLD_SYSTEMD_UNITDIR systemd systemdsystemunitdir)
  if(NOT TARNFOLD_SYSTEMD_UNITDIR)
    set(TARNFOLD_SYSTEMD_UNITDIR /lib/systemd/system)
  endif()
  # The unit names the installed program and packs (the file in packaging/ names /usr/local),
  # written at install time so that a prefix chosen then (cmake --install --prefix P) is the one named.
  install(CODE "
    file(READ \"${TARNFOLD_PACKAGING}/tarnfold-server.service\" unit)
    string(REPLACE \"/usr/local/bin/\" \"\${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_SERVERDIR}/\" unit \"\${unit}\")
    string(REPLACE \"/usr/local/share/tarnfold/\" \"\${CMAKE_INSTALL_PREFIX}/${TARNFOLD_INSTALL_SERVERDATADIR}/\" unit \"\${unit}\")
    set(unitdir \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(unitdir \"${TARNFOLD_SYSTEMD_UNITDIR}\")
    endif()
    set(dest \"\$ENV{DESTDIR}\${unitdir}/tarnfold-server.service\")
    message(STATUS \"Installing: \${dest}\")
    file(WRITE \"\${dest}\" \"\${unit}\")
  " COMPONENT server)
  # An example front for it, when there is one.
  install(DIRECTORY ${TARNFOLD_PACKAGING}/nginx/ DESTINATION ${TARNFOLD_SERVER_DOCDIR}/examples/nginx
          COMPONENT server OPTIONAL)
endif()

if(TARGET tarnfold)
  install(TARGETS tarnfold RUNTIME DESTINATION ${TARNFOLD_INSTALL_GAMEDIR} COMPONENT game)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${TARNFOLD_INSTALL_GAMEDATADIR} COMPONENT game)

  install(FILES ${TARNFOLD_PACKAGING}/${TARNFOLD_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
  # AppStream names a component in lower case, and its file after it.
  string(TOLOWER ${TARNFOLD_APP_ID} component_id)
  install(FILES ${TARNFOLD_PACKAGING}/${component_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
  install(FILES ${TARNFOLD_PACKAGING}/icons/${TARNFOLD_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
  foreach(size 48 128 256 512)
    install(FILES ${TARNFOLD_PACKAGING}/icons/${size}/${TARNFOLD_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
  endforeach()
  # The pictures the metainfo links to, for whoever packages or mirrors the game.
  install(DIRECTORY ${TARNFOLD_PACKAGING}/screenshots/ DESTINATION ${TARNFOLD_GAME_DOCDIR}/screenshots
          COMPONENT game)
endif()

# Manual pages made from the programs' own --help texts, so they never drift: section 6 (games) for
# the game and its level tool, 8 (system administration) for the server.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(WARNING "help2man not found (Debian package help2man): no manual pages are built or installed")
else()
  set(man_pages)
  foreach(prog tarnfold tarnfold-levels tarnfold-server)
    if(NOT TARGET ${prog})
      continue()
    endif()
    set(section 6)
    set(component game)
    if(prog STREQUAL tarnfold)
      set(summary "sliding-block puzzle game")
    elseif(prog STREQUAL tarnfold-server)
      set(summary "the Tarnfold game server, which verifies every solve")
      set(section 8)
      set(component server)
    else()
      set(summary "solve, check, generate and measure Tarnfold level packs")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${prog}.${section})
    # Sections the --help text has no room for (files, environment, see also).
    set(extra ${TARNFOLD_PACKAGING}/man/${prog}.h2m)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --section=${section} --name=${summary}
              --version-string=${TARNFOLD_VERSION} --include=${extra} --output=${page}
              $<TARGET_FILE:${prog}>
      DEPENDS ${prog} ${extra}
      COMMENT "Manual page for ${prog}"
      VERBATIM)
    list(APPEND man_pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
  endforeach()
  if(man_pages)
    add_custom_target(tarnfold_man_pages ALL DEPENDS ${man_pages})
  endif()
endif()
