# The licence's title and its copyright line, as LICENSE states them: the
# version text and the Debian copyright file name them from there.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_title LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_holder REGEX "^Copyright \\(c\\) ")
set(VEZ3K_LICENCE_TITLE "${licence_title}")
set(VEZ3K_COPYRIGHT_LINE "${licence_holder}")
string(REGEX REPLACE "^Copyright \\(c\\) " "" VEZ3K_COPYRIGHT "${licence_holder}")
