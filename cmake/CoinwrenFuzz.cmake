# The fuzz tree: clang only, every unit instrumented for libFuzzer and
# AddressSanitizer; no widgets, tests or benchmarks.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "COINWREN_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
set(COINWREN_BUILD_TESTS OFF CACHE BOOL "Build the test executables" FORCE)
set(COINWREN_BUILD_BENCH OFF CACHE BOOL "Build the benchmark programs" FORCE)
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-sanitize=vptr
                    -fno-omit-frame-pointer -gline-tables-only -Wno-unknown-warning-option)
add_link_options(-fsanitize=address,undefined)
