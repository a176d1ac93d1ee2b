# cmake -DCTEST=ctest -DBUILD=dir -P check_labels.cmake: fails when a test of the build tree
# carries none of the labels unit, e2e, gui, slow (see tests/CMakeLists.txt).
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N -LE "^(unit|e2e|gui|slow)$"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${errors}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" unlabelled "${listing}")
if(unlabelled OR NOT listing MATCHES "Total Tests: 0")
  list(JOIN unlabelled "\n  " text)
  message(FATAL_ERROR "Tests without a label unit, e2e, gui or slow:\n  ${text}\n${listing}")
endif()
