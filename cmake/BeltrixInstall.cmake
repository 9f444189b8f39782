# Where `cmake --install` puts the files, as Linux programs have them:
#   bin/                               beltrix, beltrix-log
#   share/beltrix/                     beltrix.tvr and palettes/ (the program finds them
#                                      from its own path: BELTRIX_SHARE_FROM_BIN)
#   share/man/man1/                    beltrix.1, beltrix-log.1
#   share/bash-completion/completions/ beltrix-log
# A build folder keeps the resource file and the palettes beside the programs instead,
# where the program looks first.
include(GNUInstallDirs)
set(BELTRIX_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/beltrix")
file(RELATIVE_PATH BELTRIX_SHARE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/beltrix")

install(FILES "${CMAKE_SOURCE_DIR}/docs/man/beltrix.1" "${CMAKE_SOURCE_DIR}/docs/man/beltrix-log.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_SOURCE_DIR}/scripts/completion/beltrix-log.bash"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME beltrix-log)
