# The tool's own code throws nothing and never asks an object for its type:
# it is built without exceptions and RTTI, so that the executable carries
# none of the C++ runtime's support for them and needs the C library alone.
# The tests keep both, which GoogleTest needs.
add_library(vez3k_plain_code INTERFACE)
if(NOT MSVC)
  target_compile_options(vez3k_plain_code INTERFACE -fno-exceptions -fno-rtti)
endif()
