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
  # Every executable of ours carries the sanitizer options scripts/sanitize uses and the
  # suppressions of the leaks that system libraries keep until exit (Mesa's GL stack,
  # fontconfig: cmake/lsan_gl.supp), so that the build's generators and a plain ctest check
  # leaks with no environment set up.
  set(lsan_supp ${PROJECT_SOURCE_DIR}/cmake/lsan_gl.supp)
  file(READ ${lsan_supp} GLIMMORA_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lsan_supp})
  set(defaults_source ${PROJECT_BINARY_DIR}/generated/sanitizer_defaults.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp.in ${defaults_source} @ONLY)
  target_sources(glimmora_warnings INTERFACE
                 "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${defaults_source}>")
elseif(GLIMMORA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT GLIMMORA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "GLIMMORA_SANITIZE must be empty, 'address' or 'thread'")
endif()
