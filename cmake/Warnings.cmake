# Project-wide warning flags; every target of ours links glimmora_warnings.
add_library(glimmora_warnings INTERFACE)
target_compile_options(glimmora_warnings INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
if(GLIMMORA_WERROR)
  target_compile_options(glimmora_warnings INTERFACE -Werror)
endif()
