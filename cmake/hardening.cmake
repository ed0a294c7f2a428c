# Release builds get the protections that Debian builds its own packages
# with: a position-independent executable, stack protection, the checked
# forms of the C library's buffer functions, and relocations made read-only
# once they are resolved, all at start-up. The compiler's own default for the
# checked functions is replaced, so that its level never clashes with ours.
# Windows executables are not ELF files: these flags are for the GNU linker's
# ELF targets only.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options("$<$<CONFIG:Release>:-fstack-protector-strong;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")
endif()
