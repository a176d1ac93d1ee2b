# The processor compiled with a profile of its runs (VRL_PROFILED, the release build), and the
# instrumented processor that makes the profile (VRL_PROFILE_GENERATE, in a tree of the release
# build's own). Both flags go to the processor's own targets only, its libraries and vrlp: not
# to the tests, benchmarks and tools that link them.
#
# The profile: target vrlp_profile builds an instrumented vrlp in the tree profile/, runs it on
# generated knowledge bases and the samples (scripts/profile_run.sh), which writes the profile
# to profile-data/ and then touches profile-data.stamp; the first build of the tree makes it the
# same way. Every object of the processor depends on the stamp, so that a new profile compiles
# them all again. An edit makes no new profile: the edited object alone is compiled, with the
# profile its old code left, which GCC takes for the functions that still match it and drops
# for the others (the warning about that mismatch is silenced for these objects). `cmake --build
# DIR --target vrlp_profile`, then `cmake --build DIR`, brings the profile up to date.
#
# File names in the profile are taken relative to the build tree, so that both trees name the
# same objects alike; code the runs did not reach is compiled as without a profile. Loops are
# neither unrolled nor peeled: that would add more code than time.

if(VRL_PROFILE_GENERATE)
  set(vrl_profile_compile_options -fprofile-generate=${VRL_PROFILE_GENERATE} -fprofile-update=prefer-atomic
      -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  set(vrl_profile_link_options -fprofile-generate=${VRL_PROFILE_GENERATE})
else()
  set(VRL_PROFILE_DATA ${CMAKE_BINARY_DIR}/profile-data)
  set(VRL_PROFILE_STAMP ${CMAKE_BINARY_DIR}/profile-data.stamp)
  set(vrl_profile_compile_options -fprofile-use=${VRL_PROFILE_DATA} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
      -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch -fno-unroll-loops -fno-peel-loops)
  set(vrl_profile_link_options)

  set(instrumented_tree ${CMAKE_BINARY_DIR}/profile)
  set(instrumented_args -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DVRL_BUILD_WORKBENCH=OFF
      -DVRL_PROFILE_GENERATE=${VRL_PROFILE_DATA} -DVRL_MIMALLOC=${VRL_MIMALLOC} -DVRL_WERROR=${VRL_WERROR})
  foreach(setting CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
                  CMAKE_C_FLAGS_${CMAKE_BUILD_TYPE} CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE})
    string(TOUPPER "${setting}" setting)
    set(value "${${setting}}")
    if(setting MATCHES "_FLAGS_.")
      # The instrumented vrlp runs once and goes: no debug information, which GCC never lets
      # change the code (nor so the profile); it is a sixth of the compile time.
      string(REGEX REPLACE "(^| )-g[^ ]*" "" value "${value}")
      string(APPEND value " -g0")
    endif()
    if(NOT "${value}" STREQUAL "")
      list(APPEND instrumented_args "-D${setting}=${value}")
    endif()
  endforeach()
  set(make_profile
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${instrumented_tree} -G ${CMAKE_GENERATOR}
            ${instrumented_args}
    COMMAND ${CMAKE_COMMAND} --build ${instrumented_tree} --target vrlp
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/profile_run.sh ${instrumented_tree}/bin/vrlp ${VRL_PROFILE_DATA}
            ${VRL_PROFILE_STAMP})
  add_custom_command(OUTPUT ${VRL_PROFILE_STAMP} ${make_profile}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/profile_run.sh ${PROJECT_SOURCE_DIR}/scripts/kb_benchmark.sh
    COMMENT "Making the run profile of vrlp" VERBATIM USES_TERMINAL)
  add_custom_target(vrlp_profile_data DEPENDS ${VRL_PROFILE_STAMP})
  add_custom_target(vrlp_profile ${make_profile}
    COMMENT "Making the run profile of vrlp again" VERBATIM USES_TERMINAL)
endif()

# Gives the processor's libraries and vrlp, defined in the given folders, the profile's flags.
function(vrl_profile_targets)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT target STREQUAL "vrlp")
        continue()
      endif()
      target_compile_options(${target} PRIVATE ${vrl_profile_compile_options})
      if(vrl_profile_link_options)
        target_link_options(${target} INTERFACE ${vrl_profile_link_options})
      endif()
      if(VRL_PROFILE_STAMP)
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
        add_dependencies(${target} vrlp_profile_data)
      endif()
    endforeach()
  endforeach()
endfunction()
