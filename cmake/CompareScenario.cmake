# Runs one scenario and compares its transcript with the expected one.
# -DPROGRAM=... -DSCENARIO=file.scn -DEXPECTED=file.out -DACTUAL=where to write it
# -DQT=ON: plays it on the real Qt widgets (--qt) instead of the headless host;
# the transcript must be the same.
# -DSERVER_STATE=folder: runs it with "database demo" on the test PostgreSQL
# server instead (VT_TEST_POSTGRESQL, else the cluster whose connection string
# is in that folder's "url"); without one it says "skipped" and stops.
if(DEFINED SERVER_STATE)
  set(server "$ENV{VT_TEST_POSTGRESQL}")
  if(server STREQUAL "" AND EXISTS ${SERVER_STATE}/url)
    file(STRINGS ${SERVER_STATE}/url server LIMIT_COUNT 1)
  endif()
  if(server STREQUAL "")
    message("skipped: no PostgreSQL server (set VT_TEST_POSTGRESQL, or install PostgreSQL)")
    return()
  endif()
  set(ENV{VT_SCENARIO_SERVER} "${server}")
endif()
set(on_widgets)
if(QT)
  set(on_widgets --qt)
endif()
execute_process(COMMAND ${PROGRAM} --scenario ${SCENARIO} ${on_widgets}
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
