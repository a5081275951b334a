# cmake -DLOG=<file> -P RunQuietly.cmake -- <program> <arguments>...
# Runs a program of the manual's build with its output in LOG, shown only
# when it fails. Programs that make windows run offscreen. In the sanitizer
# build QtWebEngine's own size mismatch and leaks are not ours to report
# here (the screenshots test checks the program itself).
set(command)
set(seen_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator ON)
  endif()
endforeach()
get_filename_component(runtime "${LOG}.runtime" ABSOLUTE)
file(MAKE_DIRECTORY "${runtime}")
file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${runtime}")
set(ENV{QT_QPA_PLATFORM} "offscreen")
set(ENV{ASAN_OPTIONS} "new_delete_type_mismatch=0:detect_leaks=0")
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(WRITE "${LOG}" "${output}")
if(NOT result EQUAL 0)
  list(GET command 0 program)
  message(FATAL_ERROR "${program} failed (${result}):\n${output}")
endif()
