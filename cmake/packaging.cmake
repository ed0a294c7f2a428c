# Installing the tool and packing it: a Debian package on Linux, a .zip of
# the console program on Windows, a .zip of the browser page for WebAssembly.
include(GNUInstallDirs)

# The manual page, with the project's version in it.
set(vez3k_manual_page ${PROJECT_BINARY_DIR}/vez3k.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/vez3k.1.in ${vez3k_manual_page} @ONLY)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  # web/ says what the page's .zip holds; it is unpacked on a static host or
  # kept on disk.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME vez3k-${PROJECT_VERSION}-web)
elseif(WIN32)
  # A .zip is unpacked anywhere: the program and its notes side by side.
  install(TARGETS vez3k RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  # The complete reference beside the README: the manual page, as text.
  install(CODE "set(vez3k_manual_page \"${vez3k_manual_page}\")")
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/manual_text.cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
  install(TARGETS vez3k RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${vez3k_manual_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${vez3k_copyright} ${vez3k_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What Debian's package checker is told about the binary, and why.
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME vez3k)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME vez3k)
set(CPACK_PACKAGE_VENDOR "${VEZ3K_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${VEZ3K_AUTHOR} <${VEZ3K_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows these lines as they stand, so they are kept within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
vez3k is for calculator programmers who assemble Z80 code on a personal
computer with the TASM cross-assembler. It turns the object file that TASM
writes (Intel HEX record text) into a TI-83 Plus program variable file
(.8xp), ready for link software to send to the calculator, where it runs as
an uncompiled assembly program.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEZ3K_AUTHOR} <${VEZ3K_CONTACT}>")
# A tool for people who write programs: Debian's development section, and
# nothing depends on it.
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies of the binary, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
