# The program as the desktop sees it: the binary, its desktop entry (the file
# types it opens, the "tamborelle-launch:" address, the "share" action), the
# file types it owns and its icon, installed with the program and registered
# in the desktop's databases at install time (when the tools are there and no
# staging DESTDIR is used; packages run them in their own triggers).
include(GNUInstallDirs)
set(TAMBORELLE_DESKTOP_DIR "${CMAKE_CURRENT_SOURCE_DIR}/desktop")
install(TARGETS tamborelle RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${TAMBORELLE_DESKTOP_DIR}/org.tamborelle.Tamborelle.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${TAMBORELLE_DESKTOP_DIR}/org.tamborelle.Tamborelle.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${TAMBORELLE_DESKTOP_DIR}/org.tamborelle.Tamborelle.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      execute_process(COMMAND \"\${update_mime}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    if(update_desktop)
      execute_process(COMMAND \"\${update_desktop}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
    # A theme's icon cache that does not list the new icon hides it.
    find_program(update_icons gtk-update-icon-cache)
    set(hicolor \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
    if(update_icons AND EXISTS \"\${hicolor}/icon-theme.cache\")
      execute_process(COMMAND \"\${update_icons}\" -q -t -f \"\${hicolor}\")
    endif()
  endif()
")
