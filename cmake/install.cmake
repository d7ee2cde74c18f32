# Install rules: the programs, their content, and what a Linux desktop needs to list the game
# (desktop entry, icons, AppStream metainfo, manual pages).
include(GNUInstallDirs)

set(TARNFOLD_APP_ID io.github.tarnfold.Tarnfold)
set(TARNFOLD_VERSION ${PROJECT_VERSION})
set(TARNFOLD_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# The installed program finds its content relative to itself, so a prefix chosen only at install
# time (cmake --install --prefix P) works; run from the build folder it uses the source tree's.
file(RELATIVE_PATH TARNFOLD_INSTALLED_CONTENT ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tarnfold)
if(TARGET tarnfold)
  target_compile_definitions(tarnfold PRIVATE TARNFOLD_BUILD_DIR="$<TARGET_FILE_DIR:tarnfold>"
                             TARNFOLD_INSTALLED_CONTENT="${TARNFOLD_INSTALLED_CONTENT}")
endif()

if(TARGET tarnfold-levels)
  install(TARGETS tarnfold-levels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET tarnfold-server)
  # Its default packs, found the same way: the source tree's from the build folder, else these.
  target_compile_definitions(tarnfold-server PRIVATE TARNFOLD_BUILD_DIR="$<TARGET_FILE_DIR:tarnfold-server>"
                             TARNFOLD_INSTALLED_PACKS="${TARNFOLD_INSTALLED_CONTENT}/tarnfold")
  install(TARGETS tarnfold-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The unit names the installed program and packs (the file in packaging/ names /usr/local),
  # written at install time so that a prefix chosen then (cmake --install --prefix P) is the one named.
  install(CODE "
    file(READ \"${TARNFOLD_PACKAGING}/tarnfold-server.service\" unit)
    string(REPLACE \"/usr/local/bin/\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\" unit \"\${unit}\")
    string(REPLACE \"/usr/local/share/\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/\" unit \"\${unit}\")
    set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/tarnfold-server.service\")
    message(STATUS \"Installing: \${dest}\")
    file(WRITE \"\${dest}\" \"\${unit}\")
  ")
  # An example front for it, when there is one.
  install(DIRECTORY ${TARNFOLD_PACKAGING}/nginx/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/nginx OPTIONAL)
  if(NOT TARGET tarnfold)
    # The packs whose levels count on the global board; the game installs them with its content.
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/tarnfold/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnfold/tarnfold)
  endif()
endif()

if(TARGET tarnfold)
  install(TARGETS tarnfold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnfold)

  install(FILES ${TARNFOLD_PACKAGING}/${TARNFOLD_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TARNFOLD_PACKAGING}/${TARNFOLD_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${TARNFOLD_PACKAGING}/icons/${TARNFOLD_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 128 256 512)
    install(FILES ${TARNFOLD_PACKAGING}/icons/${size}/${TARNFOLD_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The pictures the metainfo links to, for whoever packages or mirrors the game.
  install(DIRECTORY ${TARNFOLD_PACKAGING}/screenshots/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)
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
    if(prog STREQUAL tarnfold)
      set(summary "sliding-block puzzle game")
    elseif(prog STREQUAL tarnfold-server)
      set(summary "the Tarnfold game server, which verifies every solve")
      set(section 8)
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
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  if(man_pages)
    add_custom_target(tarnfold_man_pages ALL DEPENDS ${man_pages})
  endif()
endif()
