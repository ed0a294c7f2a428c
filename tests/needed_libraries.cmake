# Run by CTest (cmake -P): the shared libraries that a built program names,
# as the system's loader reads them from the file, must each be one of those
# allowed. Given: PROGRAM, the file; DUMP and DUMP_OPTION, the tool that lists
# what the file needs (readelf -d, objdump -p); NAME_LINE, a regular
# expression whose first group is a library's name in a line of that list;
# ALLOWED, a regular expression for the names that may stand there.
execute_process(COMMAND ${DUMP} ${DUMP_OPTION} ${PROGRAM}
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${DUMP} ${DUMP_OPTION} ${PROGRAM} failed: ${listed}")
endif()
string(REGEX MATCHALL "${NAME_LINE}[^\n]*" lines "${listing}")
set(needed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "${NAME_LINE}.*" "\\1" name "${line}")
  list(APPEND needed "${name}")
endforeach()
message(STATUS "${PROGRAM} needs: ${needed}")
if(needed STREQUAL "")
  message(FATAL_ERROR "found no library that ${PROGRAM} needs: is it the program the check is for?")
endif()
foreach(name IN LISTS needed)
  string(TOLOWER "${name}" lower)
  if(NOT lower MATCHES "${ALLOWED}")
    message(FATAL_ERROR "${PROGRAM} needs ${name}, which is not among ${ALLOWED}")
  endif()
endforeach()
