# Installing the tool and packing it: a Debian package on Linux, a .zip of
# the console program on Windows.
include(GNUInstallDirs)

if(WIN32)
  # A .zip is unpacked anywhere: the program and its notes side by side.
  install(TARGETS vez3k RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(TARGETS vez3k RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/vez3k.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME vez3k)
set(CPACK_PACKAGE_VENDOR "${VEZ3K_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${VEZ3K_AUTHOR} <${VEZ3K_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "vez3k turns the object file that the TASM cross-assembler writes (Intel HEX record text) into a TI-83 Plus program variable file (.8xp), ready for link software to send to the calculator.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies of the binary, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
