# Run at install time, for the Windows archive: the manual page as plain text,
# MANUAL.txt, since Windows has no man to show it. Plain ASCII, no bold, no
# underline and no escape sequences, and lines ended in CR LF, as Windows
# ends them, so that any editor there shows it as it is, Notepad included.
# Only packing needs groff, not the build.
find_program(vez3k_groff groff)
if(NOT vez3k_groff)
  message(FATAL_ERROR "MANUAL.txt is rendered with groff: install groff-base")
endif()
set(vez3k_manual_text "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/MANUAL.txt")
message(STATUS "Installing: ${vez3k_manual_text}")
execute_process(COMMAND ${vez3k_groff} -man -Tascii -P-cbou "${vez3k_manual_page}"
  OUTPUT_VARIABLE vez3k_manual_lines
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" vez3k_manual_lines "${vez3k_manual_lines}")
file(WRITE "${vez3k_manual_text}" "${vez3k_manual_lines}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${vez3k_manual_text}")
