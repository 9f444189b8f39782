# Where `cmake --install` puts the files, as Linux programs have them:
#   bin/                               beltrix, beltrix-log
#   share/beltrix/                     beltrix.tvr and palettes/ (the program finds them
#                                      from its own path: BELTRIX_SHARE_FROM_BIN)
# A build folder keeps the resource file and the palettes beside the programs instead,
# where the program looks first.
include(GNUInstallDirs)
set(BELTRIX_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/beltrix")
file(RELATIVE_PATH BELTRIX_SHARE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/beltrix")

