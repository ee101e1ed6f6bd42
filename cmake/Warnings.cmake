# Project-wide warning flags; every target of ours links glimmora_warnings.
add_library(glimmora_warnings INTERFACE)
target_compile_options(glimmora_warnings INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
if(GLIMMORA_WERROR)
  target_compile_options(glimmora_warnings INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict inside std::string's own code at -O3 (a known false positive of that
# release), which would fail Release builds with warnings as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(glimmora_warnings INTERFACE -Wno-restrict)
endif()
