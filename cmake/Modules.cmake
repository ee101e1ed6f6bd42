# Helpers shared by every folder: engine modules, game modules, tests and benchmarks.

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order,
# so a new module needs no edit of its parent.
# Folders named in FIRST come first (for libraries that later folders use).
function(glimmora_add_subfolders)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  list(REMOVE_ITEM children ${ARG_FIRST})
  list(PREPEND children ${ARG_FIRST})
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# glimmora_library(NAME SOURCES ... [DEPS ...]): a static library of ours. Includes are written
# from the repository root ("engine/core/ref.h").
function(glimmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source} AND NOT EXISTS ${source})
      # Keeps the rest of the tree configurable while a module is half-written.
      message(WARNING "${name}: missing source ${source}; library skipped")
      return()
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE glimmora_warnings)
endfunction()

# glimmora_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s]): one GoogleTest executable,
# run by CTest as one test, linked with the shared fixtures of tests/support. Tests run
# headless: dummy audio, no display needed.
function(glimmora_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "^(engine|game|glimmora)_" AND NOT TARGET ${lib})
      message(WARNING "${name}: library ${lib} is not available; test skipped")
      return()
    endif()
  endforeach()
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source} AND NOT EXISTS ${source})
      message(WARNING "${name}: missing source ${source}; test skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                        glimmora_warnings)
  # The shared fixtures (tests/support): temporary directories, the headless engine, the runs
  # of the glimmora executable.
  if(TARGET glimmora_test_support)
    target_link_libraries(${name} PRIVATE glimmora_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE
    GLIMMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GLIMMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;EGL_PLATFORM=surfaceless;${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
