# GLIMMORA_SANITIZE=address builds with ASan+UBSan (leak checking on); =thread with TSan.
# GLIMMORA_FUZZ=ON (clang only) instruments everything for libFuzzer with ASan+UBSan and adds
# the fuzz targets (fuzz/). scripts/sanitize and scripts/fuzz drive these builds; the presets
# in CMakePresets.json name them.
option(GLIMMORA_FUZZ "Build the libFuzzer targets (clang; ASan+UBSan)" OFF)

if(GLIMMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GLIMMORA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT GLIMMORA_SANITIZE STREQUAL "")
    message(FATAL_ERROR "GLIMMORA_FUZZ brings its own sanitizers; leave GLIMMORA_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(GLIMMORA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(GLIMMORA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT GLIMMORA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "GLIMMORA_SANITIZE must be empty, 'address' or 'thread'")
endif()
