# One set of warnings for every target of the project.
add_library(vez3k_warnings INTERFACE)
if(MSVC)
  target_compile_options(vez3k_warnings INTERFACE /W4 $<$<BOOL:${VEZ3K_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(vez3k_warnings INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${VEZ3K_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
