# Each run of the tool is short: loading the shared C++ runtime libraries
# would take longer than the conversion. The GNU toolchain can link them into
# the executable instead. Sanitizer builds keep them shared, since the
# sanitizers' own runtimes stand in for parts of them.
option(VEZ3K_STATIC_CXX_RUNTIME "Link the C++ runtime libraries into the vez3k executable" ON)

function(vez3k_link_cxx_runtime_statically target)
  if(VEZ3K_STATIC_CXX_RUNTIME AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
