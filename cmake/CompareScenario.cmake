# Runs one scenario and compares its transcript with the expected one.
# -DPROGRAM=... -DSCENARIO=file.scn -DEXPECTED=file.out -DACTUAL=where to write it
execute_process(COMMAND ${PROGRAM} --scenario ${SCENARIO}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
file(WRITE ${ACTUAL} "${actual}")
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected transcript ${EXPECTED}; this run wrote ${ACTUAL}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the transcript differs from ${EXPECTED}:\n${difference}${errors}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scenario ended with ${rc}: ${errors}")
endif()
