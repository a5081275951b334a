# The warnings of every target, the tests, tools and benchmarks included:
# each links ventorium_warnings. Included by the project and by the Windows
# cross project in tests/windows.
if(NOT TARGET ventorium_warnings)
  add_library(ventorium_warnings INTERFACE)
  target_compile_options(ventorium_warnings INTERFACE "$<$<CXX_COMPILER_ID:GNU,Clang>:-Wall;-Wextra>")
endif()
