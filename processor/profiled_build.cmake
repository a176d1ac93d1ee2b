# The processor compiled with a profile of its runs (VRL_PROFILED, the release build). The
# build makes an instrumented vrlp in a tree of its own (profile/), runs it on generated
# knowledge bases and the samples (scripts/profile_run.sh), which writes the profile to
# profile-data/, and compiles the processor with that profile. The profile is an input of each
# object that takes it (vrl_profile_inputs): an edit rebuilds the instrumented vrlp, runs it
# again and recompiles the processor with the new profile, so that no object is ever compiled
# with the profile of other code.
#
# File names in the profile are taken relative to the build tree, so that both trees name the
# same objects alike; code the runs did not reach is compiled as without a profile. Loops are
# neither unrolled nor peeled: that would add more code than time.
include(ExternalProject)

set(VRL_PROFILE_DATA ${CMAKE_BINARY_DIR}/profile-data)
set(VRL_PROFILE_STAMP ${CMAKE_BINARY_DIR}/profile-data.stamp)
set(instrumented_tree ${CMAKE_BINARY_DIR}/profile)
set(instrumented_vrlp ${instrumented_tree}/bin/vrlp)

set(instrumented_args -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DVRL_BUILD_WORKBENCH=OFF
    -DVRL_PROFILE_GENERATE=${VRL_PROFILE_DATA} -DVRL_MIMALLOC=${VRL_MIMALLOC} -DVRL_WERROR=${VRL_WERROR})
foreach(setting CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${setting})
    list(APPEND instrumented_args -D${setting}=${${setting}})
  endif()
endforeach()
ExternalProject_Add(vrlp_instrumented
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${instrumented_tree}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS ${instrumented_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target vrlp
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${instrumented_vrlp}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

file(GLOB profile_samples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/samples/*/*.vl)
add_custom_command(OUTPUT ${VRL_PROFILE_STAMP}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/profile_run.sh ${instrumented_vrlp} ${VRL_PROFILE_DATA}
          ${VRL_PROFILE_STAMP}
  DEPENDS ${instrumented_vrlp} ${PROJECT_SOURCE_DIR}/scripts/profile_run.sh
          ${PROJECT_SOURCE_DIR}/scripts/kb_benchmark.sh ${profile_samples}
  COMMENT "Profiling the instrumented vrlp"
  VERBATIM)
add_custom_target(vrlp_profile DEPENDS ${VRL_PROFILE_STAMP})
add_dependencies(vrlp_profile vrlp_instrumented)

target_compile_options(vrlp_options INTERFACE -fprofile-use=${VRL_PROFILE_DATA}
  -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-partial-training -Wno-missing-profile
  -fno-unroll-loops -fno-peel-loops)

# Makes every object of the targets defined in the given folders depend on the profile.
function(vrl_profile_inputs)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      set(compiled)
      foreach(source IN LISTS sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        if(source MATCHES "\\.(c|cc|cpp|cxx)$")
          list(APPEND compiled ${source})
        endif()
      endforeach()
      if(compiled)
        set_property(SOURCE ${compiled} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${VRL_PROFILE_STAMP})
      endif()
      add_dependencies(${target} vrlp_profile)
    endforeach()
  endforeach()
endfunction()
