# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install`
# lays out, installed into /usr. Its dependencies come from dpkg-shlibdeps (the
# ncursesw runtime and the C++ library); it has no maintainer scripts.
set(CPACK_PACKAGE_NAME beltrix)
set(CPACK_PACKAGE_VENDOR beltrix)
set(BELTRIX_PACKAGE_CONTACT "beltrix maintainers <beltrix@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${BELTRIX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode disk cataloguer")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "beltrix reads the whole directory tree of a drive (a folder, a mounted\n"
       "volume, a USB stick or a FAT disk image) into a catalogue, saves it as a\n"
       ".LOG file, browses catalogues and searches many of them at once, so that\n"
       "files can be found later without the media attached. beltrix-log does\n"
       "the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_GENERATOR DEB)
include(CPack)
