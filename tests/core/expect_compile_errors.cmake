# Compiles each case of SOURCE (the blocks `#if GLIMMORA_MISUSE == N` ... up to the next `#elif`
# or `#endif`): case 0 must compile; every other case must fail with an error on one of its own
# lines, so a case that fails for an unrelated reason (a missing header, a typo elsewhere) does
# not count as caught.
#   cmake -DCXX=compiler -DROOT=repository -DSOURCE=file.cpp -P expect_compile_errors.cmake

cmake_minimum_required(VERSION 3.20)

foreach(var CXX ROOT SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "expect_compile_errors: -D${var}=... is missing")
  endif()
endforeach()

file(STRINGS ${SOURCE} lines)
get_filename_component(source_name ${SOURCE} NAME)

# Where each case starts and ends (1-based line numbers).
set(line_number 0)
set(cases "")
set(open_case "")
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^#(el)?if GLIMMORA_MISUSE == ([0-9]+)(.*)$" OR line MATCHES "^#endif")
    if(NOT open_case STREQUAL "")
      math(EXPR last "${line_number} - 1")
      set(case_${open_case}_last ${last})
    endif()
    set(open_case "")
    if(line MATCHES "^#(el)?if GLIMMORA_MISUSE == ([0-9]+)(.*)$")
      set(open_case ${CMAKE_MATCH_2})
      string(REGEX REPLACE "^ *// *" "" what "${CMAKE_MATCH_3}")
      set(case_${open_case}_first ${line_number})
      set(case_${open_case}_what "${what}")
      list(APPEND cases ${open_case})
    endif()
  endif()
endforeach()

if(NOT "0" IN_LIST cases)
  message(FATAL_ERROR "${source_name}: no case 0 (the uses that must compile)")
endif()

set(failures 0)
foreach(case IN LISTS cases)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -DGLIMMORA_MISUSE=${case} ${SOURCE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  set(what "${case_${case}_what}")
  if(case EQUAL 0)
    if(NOT result EQUAL 0)
      message(SEND_ERROR "case 0 (${what}) should compile and does not:\n${output}")
      math(EXPR failures "${failures} + 1")
    else()
      message(STATUS "case 0 (${what}): compiles")
    endif()
    continue()
  endif()
  if(result EQUAL 0)
    message(SEND_ERROR "case ${case} (${what}) compiles, and must not")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  # The error must point into the case's own lines.
  set(inside FALSE)
  string(REGEX MATCHALL "${source_name}:[0-9]+:[0-9]+: error" errors "${output}")
  foreach(error IN LISTS errors)
    string(REGEX MATCH ":([0-9]+):" ignored "${error}")
    set(at ${CMAKE_MATCH_1})
    if(at GREATER_EQUAL case_${case}_first AND at LESS_EQUAL case_${case}_last)
      set(inside TRUE)
    endif()
  endforeach()
  if(inside)
    message(STATUS "case ${case} (${what}): refused")
  else()
    message(SEND_ERROR "case ${case} (${what}) fails, but not on its own lines "
                       "${case_${case}_first}-${case_${case}_last}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of ${source_name} went wrong")
endif()
