# One set of warnings for every target of the project. Whether they stop the
# build is CMake's own CMAKE_COMPILE_WARNING_AS_ERROR, which the CI presets
# turn on.
add_library(vez3k_warnings INTERFACE)
if(MSVC)
  # cl, and clang-cl in its place, take warnings in cl's own spelling: the
  # GNU options below are not among them.
  target_compile_options(vez3k_warnings INTERFACE /W4)
else()
  target_compile_options(vez3k_warnings INTERFACE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The tool works in bytes, sizes and counts of fixed widths: a value that
    # would change its width or sign on the way, a name that hides another,
    # a C cast (which may be any of three C++ casts) or one that drops const,
    # and a class with virtual functions but no virtual destructor are put
    # right in the source. MinGW's g++ is GCC.
    target_compile_options(vez3k_warnings INTERFACE
      -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-qual -Wnon-virtual-dtor)
  endif()
endif()
