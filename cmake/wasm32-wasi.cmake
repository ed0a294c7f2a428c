# Builds the core as a WebAssembly module for the browser page, with Debian's
# clang and lld for the wasm32-wasi target, wasi-libc as the C library and
# the C++ headers of libc++-14-dev-wasm32, all of which clang finds in /usr by
# itself. The page is the only host: there is no operating system, so CMake
# is told of none.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(wasm_triplet wasm32-wasi)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${wasm_triplet})
set(CMAKE_CXX_COMPILER_TARGET ${wasm_triplet})
# The GNU archiver writes no symbol index that lld reads for WebAssembly
# objects.
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)

# The module comes down with the page, so it is built for size.
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Oz -DNDEBUG")
