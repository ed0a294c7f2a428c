# One set of warnings for every target of the project. Whether they stop the
# build is CMake's own CMAKE_COMPILE_WARNING_AS_ERROR, which the CI presets
# turn on.
add_library(vez3k_warnings INTERFACE)
if(MSVC)
  target_compile_options(vez3k_warnings INTERFACE /W4)
else()
  target_compile_options(vez3k_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()
