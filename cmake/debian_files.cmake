# The files that Debian asks of every package beside the program: the
# licence in its machine-readable copyright format, the changelog and the
# manual page, both compressed. Compressed without a name or time stamp, so
# that the same sources always give the same package.
find_program(VEZ3K_GZIP gzip REQUIRED)

# The licence's own text, less its title and copyright line, as the
# copyright file's indented body: blank lines become " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(VEZ3K_LICENSE_TEXT "")
set(in_body FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_body TRUE)
  endif()
  if(in_body)
    if(line STREQUAL "")
      string(APPEND VEZ3K_LICENSE_TEXT " .\n")
    else()
      string(APPEND VEZ3K_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" VEZ3K_LICENSE_TEXT "${VEZ3K_LICENSE_TEXT}")

set(vez3k_copyright ${PROJECT_BINARY_DIR}/copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${vez3k_copyright} @ONLY)
set(changelog ${PROJECT_BINARY_DIR}/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog} @ONLY)

set(vez3k_changelog_gz ${changelog}.gz)
set(vez3k_manual_page_gz ${PROJECT_BINARY_DIR}/vez3k.1.gz)
add_custom_command(OUTPUT ${vez3k_changelog_gz}
  COMMAND ${VEZ3K_GZIP} -9 -n -c ${changelog} > ${vez3k_changelog_gz}
  DEPENDS ${changelog} VERBATIM)
add_custom_command(OUTPUT ${vez3k_manual_page_gz}
  COMMAND ${VEZ3K_GZIP} -9 -n -c ${vez3k_manual_page} > ${vez3k_manual_page_gz}
  DEPENDS ${vez3k_manual_page} VERBATIM)
add_custom_target(vez3k_debian_files ALL DEPENDS ${vez3k_changelog_gz} ${vez3k_manual_page_gz})
