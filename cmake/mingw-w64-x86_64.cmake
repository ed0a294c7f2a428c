# Cross-builds the Windows console program (64-bit) with Debian's MinGW-w64.
# The posix thread flavour of the compiler gives GoogleTest the standard
# thread support it needs; the same compiler builds the tool, which needs
# none of MinGW's DLLs (the test libraries.tool_imports_only_dlls_of_windows
# checks that).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built here run under wine, when it is installed.
find_program(VEZ3K_WINE wine)
if(VEZ3K_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEZ3K_WINE})
endif()
