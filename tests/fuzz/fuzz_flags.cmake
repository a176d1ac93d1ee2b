# The fuzz build's compiler settings (VRL_FUZZ=ON, a build tree of its own configured with clang),
# included by the top-level CMakeLists.txt before any target is defined.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VRL_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
# Every library is instrumented for coverage and checked by ASan and UBSan; the targets link
# the libFuzzer driver (tests/fuzz/CMakeLists.txt).
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# The processor's texts are Latin-1 bytes. Clang only compiles literals as written, in UTF-8:
# each processor source holding other than ASCII is converted to Latin-1 in the build tree and
# put in place of the original by a file overlay, so that the literals hold the same bytes as
# in the normal build. tests/fuzz/CMakeLists.txt gives the overlay to the processor's code in
# place of -fexec-charset=ISO-8859-1, which clang refuses.
execute_process(COMMAND grep -rlIP "[^\\x00-\\x7F]" processor
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE vrl_fuzz_non_ascii)
string(REPLACE "\n" ";" vrl_fuzz_non_ascii "${vrl_fuzz_non_ascii}")
set(vrl_fuzz_roots "")
foreach(file IN LISTS vrl_fuzz_non_ascii)
  if(file STREQUAL "")
    continue()
  endif()
  set(copy ${CMAKE_BINARY_DIR}/latin1/${file})
  get_filename_component(copy_dir ${copy} DIRECTORY)
  file(MAKE_DIRECTORY ${copy_dir})
  # Characters outside Latin-1 can only stand in comments (the normal build refuses them in
  # literals): they become '?'.
  execute_process(COMMAND iconv -f UTF-8 -t ISO-8859-1//TRANSLIT ${PROJECT_SOURCE_DIR}/${file}
    OUTPUT_FILE ${copy}.new RESULT_VARIABLE converted)
  if(NOT converted EQUAL 0)
    message(FATAL_ERROR "${file} could not be converted to Latin-1")
  endif()
  # Rewritten only when it changed, so that a new configuration rebuilds nothing.
  file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
  file(REMOVE ${copy}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
  string(APPEND vrl_fuzz_roots "{\"type\": \"file\", \"name\": \"${PROJECT_SOURCE_DIR}/${file}\", "
                                "\"external-contents\": \"${copy}\"},\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" vrl_fuzz_roots "${vrl_fuzz_roots}")
set(VRL_FUZZ_OVERLAY ${CMAKE_BINARY_DIR}/latin1/overlay.yaml)
file(CONFIGURE OUTPUT ${VRL_FUZZ_OVERLAY}
  CONTENT "{\"version\": 0, \"case-sensitive\": \"true\", \"roots\": [\n${vrl_fuzz_roots}]}\n")
