# Project-wide warning flags; every target of ours links glimmora_warnings.
add_library(glimmora_warnings INTERFACE)
target_compile_options(glimmora_warnings INTERFACE -Wall -Wextra -Wnon-virtual-dtor)
# Locals shadowing locals; clang (the web build's compiler) spells it its own way.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(glimmora_warnings INTERFACE -Wshadow=local)
else()
  target_compile_options(glimmora_warnings INTERFACE -Wshadow-uncaptured-local)
endif()
if(GLIMMORA_WERROR)
  target_compile_options(glimmora_warnings INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict inside std::string's own code at -O3 (a known false positive of that
# release), which would fail Release builds with warnings as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(glimmora_warnings INTERFACE -Wno-restrict)
endif()
