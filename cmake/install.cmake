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

# Manual pages (section 6, games) made from the programs' own --help texts, so they never drift.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(WARNING "help2man not found (Debian package help2man): no manual pages are built or installed")
else()
  set(man_pages)
  foreach(prog tarnfold tarnfold-levels)
    if(NOT TARGET ${prog})
      continue()
    endif()
    if(prog STREQUAL tarnfold)
      set(summary "sliding-block puzzle game")
    else()
      set(summary "solve, check, generate and measure Tarnfold level packs")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${prog}.6)
    # Sections the --help text has no room for (files, environment, see also).
    set(extra ${TARNFOLD_PACKAGING}/man/${prog}.h2m)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --section=6 --name=${summary}
              --version-string=${TARNFOLD_VERSION} --include=${extra} --output=${page}
              $<TARGET_FILE:${prog}>
      DEPENDS ${prog} ${extra}
      COMMENT "Manual page for ${prog}"
      VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  if(man_pages)
    add_custom_target(tarnfold_man_pages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endif()
endif()
